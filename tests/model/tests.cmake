quorvix_add_core_test(model_tests
    model/ActivityAndSettingsTest.cpp
    model/AppRecordTest.cpp
    model/LocalizationTest.cpp
    model/ModelContextTest.cpp
    model/ProgramStartTest.cpp
    model/StoreRecoveryTest.cpp
    model/StoreScenarioTest.cpp
    model/StoreSchemaTest.cpp
)
# The start-up test runs the program itself on a prepared data folder.
target_compile_definitions(model_tests PRIVATE QUORVIX_PROGRAM="$<TARGET_FILE:quorvix>")
add_dependencies(model_tests quorvix)
