# The built-in help: res/helppack packs the readable help source on the build
# machine into a generated C++ file that joins the text module. Like the
# picture generator, the packer is a host program in every tree.
set(VELM_HELP_SOURCE ${CMAKE_SOURCE_DIR}/res/help/velmora-help.txt)
set(VELM_HELP_PACKED ${CMAKE_BINARY_DIR}/helptext_packed.cpp)
set(helppack_sources ${CMAKE_SOURCE_DIR}/res/helppack/helppack.cpp ${CMAKE_SOURCE_DIR}/text/helppack.cpp
                     ${CMAKE_SOURCE_DIR}/text/helppack.h)
if(CMAKE_CROSSCOMPILING OR VELM_FUZZ)
  find_program(VELM_HOST_CXX NAMES c++ g++ REQUIRED)
  set(helppack ${CMAKE_BINARY_DIR}/helppack-host)
  add_custom_command(OUTPUT ${helppack}
                     COMMAND ${VELM_HOST_CXX} -std=c++17 -O1 -I${CMAKE_SOURCE_DIR}
                             ${CMAKE_SOURCE_DIR}/res/helppack/helppack.cpp -o ${helppack}
                     DEPENDS ${helppack_sources} COMMENT "Building the host help packer")
else()
  add_executable(helppack ${CMAKE_SOURCE_DIR}/res/helppack/helppack.cpp)
  set(helppack $<TARGET_FILE:helppack>)
endif()
add_custom_command(OUTPUT ${VELM_HELP_PACKED}
                   COMMAND ${helppack} ${VELM_HELP_SOURCE} ${VELM_HELP_PACKED}
                   DEPENDS ${helppack} ${helppack_sources} ${VELM_HELP_SOURCE} COMMENT "Packing the help")
target_sources(velm_text PRIVATE ${VELM_HELP_PACKED})
