# The game client is written once and compiled twice: kavira_client_s1 (namespace S1, tab 1)
# and kavira_client_s2 (namespace S2, tab 2). Each copy has its own class-level state.
function(kavira_client_copy name ns tab)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/client/*.cpp)
  add_library(${name} STATIC ${sources} ${ARGN})
  target_compile_definitions(${name} PRIVATE KV_CLIENT_NS=${ns} KV_TAB=${tab})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/client
                                              ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC kavira_platform kavira_shared PRIVATE nlohmann_json::nlohmann_json)
  kavira_warnings(${name})
endfunction()
