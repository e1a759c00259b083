/*
 * Keeps the last status text and one replaceable sink in shared state, passing each new text on.
 */
#include "components/StatusText.h"

namespace {

struct StatusTextState
{
    QString text;
    StatusTextSink sink;
};

StatusTextState &state()
{
    static StatusTextState s;
    return s;
}

} // namespace

void ShowStatusText(const QString &text)
{
    StatusTextState &s = state();
    // Stored before the sink runs, so a sink that calls currentStatusText sees the new text.
    s.text = text;
    if (s.sink)
        s.sink(text);
}

QString currentStatusText()
{
    return state().text;
}

StatusTextSink setStatusTextSink(StatusTextSink sink)
{
    StatusTextSink previous = std::move(state().sink);
    state().sink = std::move(sink);
    return previous;
}
