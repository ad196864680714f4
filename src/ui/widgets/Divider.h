#pragma once

class QFrame;
class QWidget;

// The thin horizontal rule between a sheet's header, content and footer.
QFrame* horizontalDivider(QWidget* parent);
// The same rule standing upright, between panes side by side.
QFrame* verticalDivider(QWidget* parent);
