#pragma once

#include <utility>

// Stores a published member's new value and announces it with `changed`, unless the value is already there,
// so observers hear only of real changes.
template <typename Owner, typename T>
void publish(Owner* owner, T& member, T value, void (Owner::*changed)())
{
    if (member == value)
        return;
    member = std::move(value);
    emit(owner->*changed)();
}
