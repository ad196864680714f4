#pragma once

#include <QList>
#include <QWidget>

// A row that offers its width to its forms, widest first, and shows the first whose natural width fits; the
// last form shows when none does. Trailing widgets, when given, follow the form at once and count against the
// width. The forms stay built while hidden, so switching between them as the window is resized loses nothing.
class FirstFit : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(FirstFit)
public:
    // `alignment`: Qt::AlignLeft puts the form at the start of the row, Qt::AlignRight at its end.
    explicit FirstFit(Qt::Alignment alignment, QWidget* parent = nullptr);

    // Takes the form over; forms are tried in the order they were added.
    void addForm(QWidget* form);
    void setTrailing(QWidget* trailing);
    int currentIndex() const { return m_current; }
    QWidget* currentForm() const { return m_forms.value(m_current); }

    // The last form's size (with the trailing widgets): the least the row needs.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kTrailingSpacing = 10;

    int trailingWidth() const;
    void choose();
    void place();

    Qt::Alignment m_alignment;
    QList<QWidget*> m_forms;
    QWidget* m_trailing = nullptr;
    int m_current = -1;
};
