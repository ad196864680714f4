#pragma once

#include <QString>

// What an error text quotes of a failed answer's body, written once for every client ("HTTP 404: …").
namespace http {

// The first 500 characters of a JSON or plain-text body, unchanged. An HTML page (a proxy's or a server's error
// page) is never quoted as markup: it gives its title, or else the start of its visible text, as one short line
// of plain text, "(an HTML page)" when it has neither.
QString quotedErrorBody(const QString& body);

// The body reads as an HTML document: it opens, after white space, with a doctype or an <html>, <head> or
// <body> tag, in any letter case.
bool looksLikeHtml(const QString& body);

} // namespace http
