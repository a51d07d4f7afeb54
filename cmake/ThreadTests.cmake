# The ThreadSanitizer build (SQLQRX_TSAN) compiles every library but only the
# test files that start threads or drive code that does: a test without a
# second thread can show no data race, and the other test files, most of the
# compile time, run under AddressSanitizer already.
#
#   sqlqrx_keep_thread_tests(<target>...)
#
# Keeps in each test executable its files that are not tests (main, fixtures,
# helpers) and the *_test.cpp files that name one of SQLQRX_THREAD_TEST_MARKS:
# the thread classes of the standard library and Qt, and the project's
# classes that run threads of their own. A test that drives threads through
# another class names that class here.
set(SQLQRX_THREAD_TEST_MARKS
    std::thread std::jthread std::async std::mutex std::barrier std::latch
    QThread QThreadPool QtConcurrent QMutex
    # the data comparison's readers and index writer, the save thread, the
    # window messages that workers send, and the run control's workers
    TRowPipe TBaseDCEngine TIndexer SaveQueue TThreadSave GlobalSaveList
    SetWorkerSendTimeout TWidgetMessageRouter PostWindowMessage SendWindowMessage
    TControlUnit TLoadThread
    # the web requests' workers, and the installer wizard's net access test
    TWebAccess TThreadWeb InstallWebMailSender lTestClick
    # the virtual line store's row count
    TVirtualRowCalculator TVirtualStringList
    # the line numbering of the text comparison, which hashes on a second
    # thread
    TTextLineIds
)

function(sqlqrx_keep_thread_tests)
    list(JOIN SQLQRX_THREAD_TEST_MARKS "|" marks)
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        set(kept "")
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "_test\\.cpp$")
                list(APPEND kept "${source}")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE path)
            # A test file that comes to start threads is picked up at the next build.
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
            file(STRINGS "${path}" hits REGEX "${marks}" LIMIT_COUNT 1)
            if(hits)
                list(APPEND kept "${source}")
            endif()
        endforeach()
        set_property(TARGET ${target} PROPERTY SOURCES "${kept}")
        # The kept files would make other batches than those of the full
        # test build, where the unity build is checked; they are few, so
        # they are compiled one by one.
        set_property(TARGET ${target} PROPERTY UNITY_BUILD OFF)
    endforeach()
endfunction()
