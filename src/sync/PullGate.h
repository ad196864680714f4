#pragma once

#include "model/records/Storefront.h"

#include <QObject>

#include <coroutine>
#include <deque>
#include <utility>

class ModelContext;

// Lets one pull of a store run at a time on one model context. Every view builds its own sync services, so
// two of them (the sidebar's full pull and a workspace's one-app refresh, say) could otherwise interleave their
// writes into the same rows. A run that asks while another holds the gate waits for its turn; turns are given
// first come, first served, and no request is dropped.
//
//     const PullGate::Pass pass = co_await PullGate::of(context, Storefront::appStore).enter();
//
// The gate of a context lives as long as the context. Runs still waiting when it is destroyed are never
// resumed.
class PullGate : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PullGate)
public:
    // Holding a pass is holding the gate; destroying (or moving from and destroying) it lets the next run in.
    class Pass {
    public:
        Pass() = default;
        explicit Pass(PullGate* gate) : m_gate(gate) {}
        Pass(Pass&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass& operator=(Pass&& other) noexcept;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();

    private:
        PullGate* m_gate = nullptr;
    };

    class Turn {
    public:
        explicit Turn(PullGate* gate) : m_gate(gate) {}
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        Pass await_resume() noexcept;

    private:
        PullGate* m_gate;
    };

    // The gate for pulls of `store` on this context, made on first use.
    static PullGate& of(ModelContext& context, Storefront store);

    // Awaitable: resumes, holding a Pass, once the gate is free and every earlier request has had its turn.
    Turn enter() { return Turn(this); }
    bool isBusy() const { return m_busy; }
    int waiting() const { return int(m_waiting.size()); }

private:
    explicit PullGate(QObject* parent) : QObject(parent) {}
    void leave();

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};
