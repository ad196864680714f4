#pragma once

#include <QWidget>

class QDialog;

// A sheet that asks before it closes while closing would lose the user's work ("Discard discovery session?"), its
// Close, Escape and window close button all asking. The program's ending finds every such sheet through this: it
// lets each ask before any work is wound down, leaves a question already up to its answer (the answer decides
// whether the program ends), and once the program will end closes the sheet without asking again.
//
// A sheet inherits it beside QDialog.
class AsksBeforeClosing {
public:
    // The sheet `window` is, when it asks before it closes; null otherwise.
    static AsksBeforeClosing* of(QWidget* window);

    // Whether closing the sheet now would ask first.
    virtual bool asksBeforeClosing() const = 0;
    // The question while it is up, answered or not yet shown; null otherwise. Its answer closes the sheet or keeps
    // it.
    virtual QDialog* closingQuestion() const = 0;
    // The program ends and the user has had their say: from now on the sheet closes without asking.
    virtual void closeWithoutAsking() = 0;

protected:
    AsksBeforeClosing() = default;
    ~AsksBeforeClosing() = default;
    AsksBeforeClosing(const AsksBeforeClosing&) = default;
    AsksBeforeClosing& operator=(const AsksBeforeClosing&) = default;
};

inline AsksBeforeClosing* AsksBeforeClosing::of(QWidget* window)
{
    return dynamic_cast<AsksBeforeClosing*>(window);
}
