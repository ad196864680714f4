#pragma once

#include "keywords/engine/KeywordTags.h"

#include <QList>
#include <QScrollArea>

#include <optional>

class AppRecord;
class QHBoxLayout;
class TagChip;

// The tags in use among an app's keywords, most used first, each with its keyword count, after "All" with the
// count of every keyword: picking one filters the table by it, picking it again or "All" clears the filter.
// Hidden while no keyword has a tag. The selected tag belongs to the screen, which sets it back here.
class KeywordTagFilterStrip : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordTagFilterStrip)
public:
    explicit KeywordTagFilterStrip(AppRecord& app, QWidget* parent = nullptr);

    // Counts the tags again; the chips are made anew only when what they show has changed, so that typing
    // elsewhere on the screen does not replace them under a screen reader.
    void refresh();
    const std::optional<QString>& selectedTag() const { return m_selected; }
    void setSelectedTag(const std::optional<QString>& tag);
    // The chips in order, "All" first.
    QList<TagChip*> chips() const;

signals:
    // A chip asked for this filter (none: every keyword).
    void selectedTagChanged(const std::optional<QString>& tag);

private:
    void pick(const std::optional<QString>& tag);
    void rebuild(const QList<keywords::keywordtags::TagCount>& counts);

    AppRecord& m_app;
    std::optional<QString> m_selected;
    QHBoxLayout* m_row = nullptr;
    // What the chips show now: the tag counts, the count on "All" and the selected tag.
    struct Shown {
        QList<keywords::keywordtags::TagCount> counts;
        qsizetype all = 0;
        std::optional<QString> selected;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> m_shown;
};
