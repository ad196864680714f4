quorvix_add_core_test(model_tests
    model/ActivityAndSettingsTest.cpp
    model/AppRecordTest.cpp
    model/GlossaryAndAIFieldTest.cpp
    model/KeywordTest.cpp
    model/LocalizationTest.cpp
    model/MetadataSnapshotTest.cpp
    model/ModelContextTest.cpp
    model/PreviewSlotTest.cpp
    model/ProgramStartTest.cpp
    model/RevenueRecordsTest.cpp
    model/StoreRecoveryTest.cpp
    model/StoreScenarioTest.cpp
    model/StoreSchemaTest.cpp
    model/TopAppSnapshotTest.cpp
)
# The start-up test runs the program itself on a prepared data folder.
target_compile_definitions(model_tests PRIVATE QUORVIX_PROGRAM="$<TARGET_FILE:quorvix>")
add_dependencies(model_tests quorvix)
