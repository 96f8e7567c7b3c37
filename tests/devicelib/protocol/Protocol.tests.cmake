# Command protocol: command tables, exchanges and command operations on the simulator.
kbay_add_test(NAME tst_CommandTable SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CommandTable.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS protocol)
kbay_add_test(NAME tst_CommandExchange SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CommandExchange.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS protocol)
kbay_add_test(NAME tst_CommandOperations SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CommandOperations.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS protocol)
kbay_add_test(NAME tst_LateReplies SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LateReplies.cpp
    LIBS ZorviDevice ZorviSim ZorviPlatform LABELS protocol nothinglost)
