#pragma once

#include "model/records/Storefront.h"

#include <QObject>

#include <coroutine>
#include <deque>
#include <utility>

class AppRecord;
class ModelContext;

// Lets one run at a time through; a run that asks while another holds the gate waits for its turn. Turns are
// given first come, first served, and no request is dropped. Every view builds its own services over the one
// model context, so without gates two of them could interleave their reads and writes of the same rows. A
// context keeps one gate per thing that must not be run on twice at once:
//
// - pulls(context, store): one pull of a store at a time (a full pull, a one-app refresh, a version pin, a
//   Google Play sync), since a full pull rewrites the whole app list.
// - app(context, app): one run at a time that sends an app's listing to its store or reads it from there to
//   merge it. A pull holds it from its first read of the app's texts to its merge, a push from its first
//   request to its last baseline: a pull that read the store before a push ended would otherwise merge its
//   older answer over the pushed texts and mark them clean, and the user's words would be gone. Every run that
//   sends or merges an app's listing (creating locales, writing a model's drafts into the texts) takes it.
//
// A run that needs both takes the store's pull gate first and the app's second, never asks for a pull gate
// while it holds an app's, and holds one app's gate at a time; so no two runs can wait for each other.
//
//     const RunGate::Pass pass = co_await RunGate::app(context, *app).enter();
//
// The gates of a context live as long as the context. Runs still waiting when it is destroyed are never
// resumed.
class RunGate : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RunGate)
public:
    // Holding a pass is holding the gate; destroying (or moving from and destroying) it lets the next run in.
    // A default-made pass holds nothing.
    class Pass {
    public:
        Pass() = default;
        explicit Pass(RunGate* gate) : m_gate(gate) {}
        Pass(Pass&& other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Pass& operator=(Pass&& other) noexcept;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass();

    private:
        RunGate* m_gate = nullptr;
    };

    class Turn {
    public:
        explicit Turn(RunGate* gate) : m_gate(gate) {}
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        Pass await_resume() noexcept;

    private:
        RunGate* m_gate;
    };

    // The gate for pulls of `store` on this context, made on first use.
    static RunGate& pulls(ModelContext& context, Storefront store);
    // The gate for runs on `app`'s listing on this context, made on first use; apps are told apart by their
    // unique key, so a deleted app's gate is the one its return would use.
    static RunGate& app(ModelContext& context, const AppRecord& app);

    // Awaitable: resumes, holding a Pass, once the gate is free and every earlier request has had its turn.
    Turn enter() { return Turn(this); }
    bool isBusy() const { return m_busy; }
    int waiting() const { return int(m_waiting.size()); }

private:
    explicit RunGate(QObject* parent) : QObject(parent) {}
    static RunGate& named(ModelContext& context, const QString& name);
    void leave();

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};
