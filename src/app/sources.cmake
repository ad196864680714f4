list(APPEND QUORVIX_CORE_SOURCES
    app/AppIntent.cpp
    app/AppNavigationModel.cpp
    app/AppToolsAction.cpp
    app/AppView.cpp
    app/Notifications.cpp
    app/PublishedHolder.cpp
)
list(APPEND QUORVIX_UI_SOURCES
    app/BusySpinner.cpp
    app/CheckForUpdatesAction.cpp
    app/ContentLoadingPlaceholder.cpp
    app/DeferredContent.cpp
    app/GoMenu.cpp
    app/HelpMenu.cpp
    app/MainWindow.cpp
    app/MenuCommands.cpp
    app/QuorvixApp.cpp
    app/SettingsWindow.cpp
    app/SheetPresenter.cpp
    app/SymbolLabel.cpp
    app/Tint.cpp
    app/ToolsMenu.cpp
    app/UpdateNotice.cpp
)
