#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A JSON value that remembers the line it starts on, so that a layout file's mistakes
// can be reported where they are. Only what layout files need: objects keep their
// members in file order.
struct JsonNode
{
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    int line = 0;
    bool boolean = false;
    double number = 0;
    QString string;
    QList<JsonNode> items; // an array's values
    QList<QPair<QString, JsonNode>> members; // an object's members

    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    bool isNumber() const { return type == Type::Number; }
    // The member of that name; null when there is none (or this is no object).
    const JsonNode *member(const QString &name) const;
};

// Parses a JSON text. Returns false with the line and a reason when it is no JSON.
bool ParseJsonWithLines(const QString &text, JsonNode *root, int *errorLine, QString *error);
