list(APPEND QUORVIX_UI_SOURCES
    settings/SettingsView.cpp
)
