#pragma once

#include <QString>

// Hands a text to the voice and display program of the counter (the caller's
// display board) through INI files in the program folder: "VoiceShowRequest.ini"
// carries one request; the program answers with "VoiceShowReply.ini". Nothing is
// sent while a request is unanswered, or when Login.INI [VoiceShow] VoiceShow is "N".
// Action "0" announces a login, "Z" only sets the program up; both rewrite
// "VoiceShow.ini". True when a request was written.
bool VoiceShow(const QString &action, const QString &text);
