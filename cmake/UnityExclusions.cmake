# Source files that a unity build compiles on their own: their file-local
# names or file-scope using-declarations would clash with those of another
# file of the same target. Rename the clashing names to take a file off this
# list; a file whose names clash with a batch neighbour's fails the unity
# build, and renaming or listing it here mends that.
#
#   sqlqrx_compile_alone(<target> <file relative to the project root>...)
function(sqlqrx_compile_alone target)
    if(NOT TARGET ${target})
        return()
    endif()
    list(TRANSFORM ARGN PREPEND "${PROJECT_SOURCE_DIR}/")
    set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target}
                 PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

if(NOT SQLQRX_UNITY)
    return()
endif()

sqlqrx_compile_alone(datacompare_tests
    tests/datacompare/dc_result_writer_test.cpp
)

sqlqrx_compile_alone(script_tests
    tests/script/sqlserver/sql_script_manager_tables_test.cpp
)

sqlqrx_compile_alone(sqlqrx_compare
    src/compare/diff.cpp
)

sqlqrx_compile_alone(sqlqrx_core
    src/core/stored_password.cpp
)

sqlqrx_compile_alone(sqlqrx_datacompare
    src/datacompare/dc_data.cpp
    src/datacompare/dc_engine.cpp
    src/datacompare/dc_result_writer.cpp
    src/datacompare/dc_value_render.cpp
    src/datacompare/mysql_data_make_script_engine.cpp
    src/datacompare/mysql_data_reader.cpp
    src/datacompare/ora_data_reader.cpp
    src/datacompare/ora_date_text.cpp
    src/datacompare/oracle_data_make_script_engine.cpp
    src/datacompare/sql_data_reader.cpp
)

sqlqrx_compile_alone(sqlqrx_dbaccess
    src/load/db/mysql_native.cpp
)

sqlqrx_compile_alone(sqlqrx_load
    src/load/oracle/ora_load.cpp
    src/load/oracle/ora_load_mviews.cpp
    src/load/oracle/ora_load_objects.cpp
    src/load/oracle/ora_partition_rows.cpp
    src/load/oracle/ora_physical_connect.cpp
    src/load/oracle_mysql/mysql_load.cpp
    src/load/oracle_mysql/mysql_physical_connect.cpp
    src/load/sqlserver/sql2005_load_catalogs.cpp
    src/load/sqlserver/sql2005_load_checks.cpp
    src/load/sqlserver/sql2005_load_indexes.cpp
    src/load/sqlserver/sql2005_load_security.cpp
    src/load/sqlserver/sql2005_load_statistics.cpp
    src/load/sqlserver/sql2005_load_udts.cpp
    src/load/sqlserver/sql_load_foreign_keys.cpp
    src/load/sqlserver/sql_load_principals.cpp
    src/load/sqlserver/sql_load_properties.cpp
    src/load/sqlserver/sql_load_tables.cpp
)

sqlqrx_compile_alone(sqlqrx_model
    src/model/dependency.cpp
    src/model/oracle/ora_column_conversion.cpp
    src/model/sqlserver/sql_column_levels.cpp
    src/model/sqlserver/sql_index.cpp
)

sqlqrx_compile_alone(sqlqrx_persist
    src/project/persist/fast_xml_reader.cpp
    src/project/persist/fast_xml_writer.cpp
)

sqlqrx_compile_alone(sqlqrx_project
    src/project/v5_project.cpp
)

sqlqrx_compile_alone(sqlqrx_script
    src/script/oracle_mysql/mysql_script.cpp
    src/script/oracle_mysql/mysql_table_script.cpp
    src/script/oracle_mysql/ora_make_script_engine.cpp
    src/script/oracle_mysql/ora_make_script_tables.cpp
    src/script/oracle_mysql/ora_script_texts.cpp
    src/script/sqlserver/sql_planning_dependants.cpp
    src/script/sqlserver/sql_planning_runs.cpp
    src/script/sqlserver/sql_script_manager_objects.cpp
    src/script/sqlserver/sql_script_manager_replication.cpp
    src/script/sqlserver/sql_svr_2005_constraints.cpp
    src/script/sqlserver/sql_svr_2005_indexes.cpp
    src/script/sqlserver/sql_svr_column_script.cpp
    src/script/sqlserver/sql_svr_indexes.cpp
    src/script/sqlserver/sql_svr_routine_scripts.cpp
    src/script/sqlserver/sql_svr_security_scripts.cpp
    src/script/sqlserver/sql_svr_table_2005_rebuild.cpp
    src/script/sqlserver/sql_svr_table_columns.cpp
    src/script/sqlserver/sql_svr_table_keys.cpp
    src/script/sqlserver/sql_svr_table_properties.cpp
    src/script/sqlserver/sql_svr_table_script.cpp
    src/script/sqlserver/sql_svr_xml_event_script.cpp
)

sqlqrx_compile_alone(sqlqrx_sqltext
    src/sqltext/buffered_lex.cpp
    src/sqltext/def_convert.cpp
    src/sqltext/def_convert_alter.cpp
    src/sqltext/dependency_extract2.cpp
    src/sqltext/dependency_extract2_keywords.cpp
    src/sqltext/dependency_extract2_queries.cpp
    src/sqltext/dependency_extract2_statements.cpp
    src/sqltext/dependency_extract_statements.cpp
    src/sqltext/dialect_quotes.cpp
    src/sqltext/func_lists.cpp
    src/sqltext/map_parser.cpp
    src/sqltext/map_parser_runs.cpp
    src/sqltext/mysql_definitions.cpp
    src/sqltext/ora_dependency_extract.cpp
    src/sqltext/oracle_routine_finish.cpp
    src/sqltext/process_object.cpp
    src/sqltext/routine_conversion.cpp
    src/sqltext/routine_params_conversion.cpp
    src/sqltext/script_exec.cpp
    src/sqltext/script_exec_delimiter.cpp
    src/sqltext/script_exec_loop.cpp
    src/sqltext/script_exec_readers.cpp
    src/sqltext/sqlserver_rewrites.cpp
    src/sqltext/view_conversion.cpp
)
