/*
 * Builds the screenshot AI service first and moves it into the jobs object, which the holder then
 * watches for changes.
 */
#include "nav/holders/PanelAIHolder.h"

#include "ai/core/PreviewAIService.h"
#include "platform/http/SharedNetwork.h"

void PanelAIHolder::ensureJobs(ModelContext& context)
{
    ensureWith([&context] {
        auto service = std::make_shared<PreviewAIService>(OpenRouterClient(http::sharedNetwork()));
        return std::make_shared<PanelAIJobs>(context, std::move(service));
    });
}
