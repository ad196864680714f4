/*
 * Defines the constructor and destructor of the otherwise abstract frame interface.
 */
#include "nav/WorkspaceFrame.h"

WorkspaceFrame::WorkspaceFrame(QObject* parent)
    : QObject(parent)
{
}

WorkspaceFrame::~WorkspaceFrame() = default;
