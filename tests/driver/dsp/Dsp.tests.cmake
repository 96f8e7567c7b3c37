# The driver's effects DSP: sample conversion, the FFT, filter and rate
# primitives, the limiter, channel mixing and level math, the speaker shifter,
# the HRTF virtualizer and the surround-headphone processor. The oracles are
# test-only: libfftw3 for the FFT, numpy and scipy for the rest (the reference
# outputs are computed at test time by dsp_reference.py from fixed seeds).
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
if(NOT KBAY_DSP_PYTHON)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3 /usr/local/bin/python3)
        if(EXISTS ${candidate})
            execute_process(COMMAND ${candidate} -c "import numpy, scipy.signal"
                RESULT_VARIABLE imports OUTPUT_QUIET ERROR_QUIET)
            if(imports EQUAL 0)
                set(KBAY_DSP_PYTHON ${candidate} CACHE FILEPATH "A Python 3 that imports numpy and scipy (the effects tests' references)")
                break()
            endif()
        endif()
    endforeach()
endif()
if(NOT KBAY_DSP_PYTHON)
    message(FATAL_ERROR "The driver's effects tests need a Python 3 that imports numpy and scipy "
        "(python3-numpy, python3-scipy: run scripts/install-deps), or set KBAY_DSP_PYTHON.")
endif()
set(dsp_test_definitions KBAY_DSP_PYTHON="${KBAY_DSP_PYTHON}"
    KBAY_DSP_REFERENCE_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/dsp_reference.py")
foreach(test_class tst_DspPrimitives tst_DspLimiter tst_DspLevelMath tst_DspSpatial tst_DspSurround)
    kbay_add_test(NAME ${test_class} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test_class}.cpp
        LIBS ZORVI_TZ4 DriverTestSupport PkgConfig::FFTW3F LABELS driver driver-dsp
        DEFINITIONS ${dsp_test_definitions})
endforeach()
