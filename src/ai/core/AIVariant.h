#pragma once

#include "model/records/AIField.h"

#include <QString>
#include <QUuid>

#include <optional>

// One generated text for one field of one locale. `model` is the model that answered (the requested id when
// the reply names none); `promptHash` identifies the generation (AIService::promptHash) and is how an accepted
// variant finds its stored suggestion; `tokens` is the call's total token count on the first variant of a
// call only.
struct AIVariant {
    QUuid id = QUuid::createUuid();
    QString text;
    AIField field = AIField::title;
    QString locale;
    QString model;
    QString promptHash;
    std::optional<qint64> tokens;

    bool operator==(const AIVariant&) const = default;
};
