# The web build (emscripten): the toolchain sees none of Debian's headers, so the header-only
# libraries the code uses are offered one by one from a folder that holds only them.
set(tebrun_web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${tebrun_web_include})
if(NOT EXISTS ${tebrun_web_include}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${tebrun_web_include}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_compile_options(nlohmann_json::nlohmann_json INTERFACE -isystem ${tebrun_web_include})

# Coroutines with symmetric transfer become wasm tail calls; exceptions are caught (a routine
# that throws ends alone), with the toolchain's JavaScript-based unwinding (its libraries have
# no native wasm exception variant).
add_compile_options(-mtail-call -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fexceptions)
