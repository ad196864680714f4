#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The values the OpenRouter client exchanges with its callers. Plain values, copied freely.

enum class ChatRole { system, user, assistant };

namespace chatrole {
// "system", "user", "assistant": the role as the API spells it.
QString text(ChatRole role);
} // namespace chatrole

// One message of a text chat.
struct ChatMessage {
    ChatRole role = ChatRole::user;
    QString content;

    bool operator==(const ChatMessage&) const = default;
};

// One message of a chat whose messages may carry images.
struct ChatMessageMM {
    struct Part {
        enum class Kind { text, image };
        Kind kind = Kind::text;
        QString text;      // text parts
        QByteArray data;   // image parts: the encoded image's bytes
        QString mimeType;  // image parts: "image/png", "image/jpeg", …

        static Part textPart(const QString& text) { return {Kind::text, text, {}, {}}; }
        static Part imagePart(const QByteArray& data, const QString& mimeType) { return {Kind::image, {}, data, mimeType}; }
        bool operator==(const Part&) const = default;
    };

    ChatRole role = ChatRole::user;
    QList<Part> parts;

    bool operator==(const ChatMessageMM&) const = default;
};

// The answer to a chat: the first choice's content exactly as received (neither trimmed nor cleaned), the model
// that answered (the requested id when the reply names none) and the token counts of the reply's usage block,
// each absent when the reply leaves it out.
struct ChatCompletion {
    QString text;
    QString model;
    std::optional<qint64> promptTokens;
    std::optional<qint64> completionTokens;
    std::optional<qint64> totalTokens;

    bool operator==(const ChatCompletion&) const = default;
};

// One entry of the model catalogue. Prices are US dollars per token.
struct OpenRouterModel {
    QString id;    // "provider/model"
    QString name;  // the id when the catalogue names none
    std::optional<qint64> contextLength;
    std::optional<double> promptPrice;
    std::optional<double> completionPrice;

    bool operator==(const OpenRouterModel&) const = default;
};
