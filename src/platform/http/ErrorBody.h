#pragma once

#include <QString>

#include <optional>

// What an error text quotes of a failed answer's body, written once for every client ("HTTP 404: …").
namespace http {

// A JSON error document of the stores' documented shape is quoted by what it says to a person, whole (a document is
// read only up to 64 KiB): App Store Connect's "errors" list by each error's title and detail, Google's (and
// OpenRouter's) "error" object by its message. Any other JSON or plain-text body: its first 500 characters, ending in
// "…" when there is more. An HTML page (a proxy's or a server's error page) is never quoted as markup: it gives its
// title, or else the start of its visible text, as one short line of plain text, "(an HTML page)" when it has
// neither. Whatever is quoted is one line of outside text (text::outsideTextLine): no line break, control character
// or direction embedding, override or isolate. Whoever shows it bounds how much of it is laid out at once.
QString quotedErrorBody(const QString& body);

// The body reads as an HTML document: it opens, after white space, with a doctype or an <html>, <head> or
// <body> tag, in any letter case.
bool looksLikeHtml(const QString& body);

// What a JSON error document of those shapes says, or nothing for any other body.
std::optional<QString> errorDocumentText(const QString& body);

// Keeps the raw body of a failed answer in the developer log ("<component>: HTTP <status> answered: <body>"),
// for the failures whose message quotes only part of it. The first 2,000 characters, cleaned as the quote is;
// nothing for an empty body.
void logErrorBody(const QString& component, int status, const QString& body);

} // namespace http
