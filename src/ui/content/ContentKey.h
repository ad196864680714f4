#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

// A key of any comparable type, boxed with its type: two keys are equal when their types and their values
// are. DeferredContent uses it as the identity of what it shows.
class ContentKey {
public:
    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, ContentKey>)
    ContentKey(T value)  // NOLINT: implicit on purpose, keys are written as plain values
        : m_type(typeid(T))
        , m_value(std::make_shared<const T>(std::move(value)))
        , m_equal([](const void* a, const void* b) {
            return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        })
    {
    }

    friend bool operator==(const ContentKey& a, const ContentKey& b)
    {
        return a.m_type == b.m_type && a.m_equal(a.m_value.get(), b.m_value.get());
    }

private:
    std::type_index m_type;
    std::shared_ptr<const void> m_value;
    bool (*m_equal)(const void*, const void*);
};
