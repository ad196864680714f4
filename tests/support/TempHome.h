#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME (and QSettings, which caches its folder) at fresh
// folders inside one temporary directory for as long as it lives, then restores the previous values.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString root() const { return m_dir.path(); }
    QString dataHome() const;    // XDG_DATA_HOME
    QString configHome() const;  // XDG_CONFIG_HOME
    QString cacheHome() const;   // XDG_CACHE_HOME

private:
    QTemporaryDir m_dir;
    QByteArray m_previous[3];
};

// A test that starts with empty data, preference and cache folders of its own.
class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override { m_home = std::make_unique<TempHome>(); }
    void TearDown() override { m_home.reset(); }
    const TempHome& home() const { return *m_home; }

private:
    std::unique_ptr<TempHome> m_home;
};

} // namespace testsupport
