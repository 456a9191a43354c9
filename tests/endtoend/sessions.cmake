# Sessions across users and runs of the program; the killed run is a child
# program of its own (tst_sessions_child), started beside the test.
app_test(tst_sessions
  SOURCES tst_sessions_main.cpp tst_sessions.h tst_sessions_fixture.cpp tst_sessions_users.cpp
          tst_sessions_restart.cpp
  LIBS shell notebook app_testsupport_publisher samplebook app_resources
  TIMEOUT 280)

add_executable(tst_sessions_child tst_sessions_child.cpp)
target_link_libraries(tst_sessions_child PRIVATE shell notebook app_testsupport app_resources app_warnings)
target_include_directories(tst_sessions_child PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(tst_sessions tst_sessions_child)
