execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target bv_layering_upward
                RESULT_VARIABLE upward_rc OUTPUT_VARIABLE upward_out ERROR_VARIABLE upward_err)
if(upward_rc EQUAL 0)
  message(FATAL_ERROR "cam/ could include a file of dialogs/: the layering is not enforced")
endif()
if(NOT "${upward_out}${upward_err}" MATCHES "dialogs/print_dialog.h: No such file")
  message(FATAL_ERROR "the upward probe failed for another reason:\n${upward_out}${upward_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target bv_layering_allowed
                RESULT_VARIABLE allowed_rc OUTPUT_VARIABLE allowed_out ERROR_VARIABLE allowed_err)
if(NOT allowed_rc EQUAL 0)
  message(FATAL_ERROR "dialogs/ could not include its own header:\n${allowed_out}${allowed_err}")
endif()
message(STATUS "cam/ cannot include dialogs/; dialogs/ can")
