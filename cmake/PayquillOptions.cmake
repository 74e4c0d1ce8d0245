# One interface target carries the language level, warnings and Qt definitions for every target.
add_library(payquill_options INTERFACE)
target_compile_features(payquill_options INTERFACE cxx_std_20)
target_compile_options(payquill_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wno-missing-field-initializers>)
target_compile_definitions(payquill_options INTERFACE
  QT_NO_CAST_TO_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060000)
target_include_directories(payquill_options INTERFACE ${CMAKE_SOURCE_DIR}/src)

# payquill_add_control_library(name sources...)
# A control library loaded by the program through the control registry. Only its four entry
# points leave the library; its copy of the hosting layer stays its own.
function(payquill_add_control_library name)
  add_library(${name} MODULE ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE payquill_options pq_activex Qt6::Widgets)
  target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL LINKER:--no-undefined)
endfunction()
