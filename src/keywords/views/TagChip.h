#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QAbstractButton>

// A tag drawn as a small rounded label that can be clicked: the tags cell's chips, the editor's current and
// suggested tags, the filter strip's tags with their counts.
class TagChip : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(TagChip)
public:
    struct Look {
        ColorRole fill = ColorRole::Secondary;
        qreal fillOpacity = 0.12;
        ColorRole border = ColorRole::Secondary;
        qreal borderOpacity = 0.0;  // 0: no outline
        qreal radius = 4;
        int paddingX = 5;
        int paddingY = 2;
        ColorRole textRole = ColorRole::Secondary;
        TextStyle textStyle = TextStyle::Caption2;
        QString symbol;             // after the text, in the trailing style; none when empty
        QString trailing;           // a count after the text, in the trailing style and the secondary colour
        TextStyle trailingStyle = TextStyle::Caption2;
    };

    TagChip(const QString& text, const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    // The text as given and drawn, "&" included; text() holds it as a button title.
    const QString& label() const { return m_label; }
    void setLook(const Look& look);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kGap = 4;  // between the text and its symbol or count
    QFont textFont() const;
    QFont trailingFont() const;
    int trailingWidth() const;

    Look m_look;
    QString m_label;  // drawn as given
};
