#pragma once

#include <QtGlobal>

// Stand-in for the store's persistent identifiers until the store lands.
struct AppId {
    qint64 row = 0;
    friend bool operator==(const AppId&, const AppId&) = default;
};
struct KeywordId {
    qint64 row = 0;
    friend bool operator==(const KeywordId&, const KeywordId&) = default;
};
