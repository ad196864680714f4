#include "nav/holders/NotesTranslationHolder.h"

#include "ai/core/AIService.h"
#include "model/ModelContext.h"
#include "platform/http/SharedNetwork.h"

#include <QHash>

namespace {

// The translators of one model context, one per app; a child of the context, so none outlives the records.
class NotesTranslators : public QObject {
public:
    explicit NotesTranslators(ModelContext& context) : QObject(&context) { setObjectName(name()); }
    static QString name() { return QStringLiteral("keywordNotesTranslators"); }

    QHash<const AppRecord*, std::shared_ptr<KeywordNotesTranslator>> byApp;
};

NotesTranslators& translatorsOf(ModelContext& context)
{
    auto* found = context.findChild<QObject*>(NotesTranslators::name(), Qt::FindDirectChildrenOnly);
    return found ? *static_cast<NotesTranslators*>(found) : *new NotesTranslators(context);
}

} // namespace

void NotesTranslationHolder::ensureService(ModelContext& context, const AppRecord& app)
{
    ensureWith([&context, &app] {
        std::shared_ptr<KeywordNotesTranslator>& translator = translatorsOf(context).byApp[&app];
        if (!translator) {
            // Its own AI service: the run reads the phase after each call, which another feature's call must
            // not change in between.
            auto ai = std::make_shared<AIService>(OpenRouterClient(http::sharedNetwork()), context);
            translator = std::make_shared<KeywordNotesTranslator>(std::move(ai), context);
        }
        return translator;
    });
}
