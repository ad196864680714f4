#pragma once

#include <QList>

// How the keywords table's columns share its width. Each column has the width it is drawn for (`ideal`) and the
// least its content needs (`minimum`); a flexible column takes a share of any room beyond the ideals, in
// proportion to its ideal, and gives room up first when the ideals do not fit, again in proportion to what it
// can spare. Fixed columns give room up only after every flexible one is at its minimum. Below the sum of the
// minimums every column has its minimum (the table then scrolls sideways).
namespace keywordcolumns {

struct Column {
    int ideal = 0;
    int minimum = 0;
    bool flexible = false;
};

QList<int> fit(const QList<Column>& columns, int available);

} // namespace keywordcolumns
