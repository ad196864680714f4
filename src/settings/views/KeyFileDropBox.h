#pragma once

#include <QGroupBox>
#include <QList>
#include <QUrl>

class QVariantAnimation;

// A titled section of the credentials form that takes a key file dropped anywhere on it. While files are
// dragged over it a dashed accent outline fades in; a drop of one or more files is handed on as addresses
// (the section looks at the first); a drop without files is refused.
class KeyFileDropBox : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY(KeyFileDropBox)
public:
    explicit KeyFileDropBox(const QString& title, QWidget* parent = nullptr);

    bool isDropTargeted() const { return m_targeted; }

signals:
    void filesDropped(const QList<QUrl>& urls);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setTargeted(bool targeted);

    bool m_targeted = false;
    qreal m_outlineOpacity = 0;
    QVariantAnimation* m_fade;
};
