list(APPEND QUORVIX_UI_SOURCES
    app/MainWindow.cpp
)
