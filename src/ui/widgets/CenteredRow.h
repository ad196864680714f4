#pragma once

class QVBoxLayout;
class QWidget;

namespace centeredrow {

// A wrapping label gets the height its lines need only from a layout that is not aligning it, so it is centred
// between stretches instead.
void add(QVBoxLayout* column, QWidget* widget);

} // namespace centeredrow
