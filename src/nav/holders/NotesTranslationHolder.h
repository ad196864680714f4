#pragma once

#include "keywords/engine/KeywordNotesTranslator.h"
#include "nav/holders/PublishedHolder.h"

class AppRecord;
class ModelContext;

// A view's keyword notes translator for one app. Like the scan service, the translator is the app's one
// translator in its model context, kept until the context closes, so a screen built again during a run shows
// that run and keeps its Translate control disabled.
class NotesTranslationHolder : public PublishedHolder<KeywordNotesTranslator> {
public:
    explicit NotesTranslationHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Installs the app's translator, building it on first need with its own AI service (an OpenRouter client on
    // the shared network that reads the stored key at each request); does nothing while the holder has one.
    void ensureService(ModelContext& context, const AppRecord& app);
    bool isTranslating() const { return hasService() && service()->isTranslating(); }
};
