// Identifiers of the test-flow commands and the splash bitmap.
#pragma once
#define IDB_SPLASH              321
#define ID_PERFORM_TEST         3789
#define ID_AUTO_ADVANCE_NONE    3816
#define ID_AUTO_ADVANCE_TEST    3817
#define ID_AUTO_ADVANCE_PASS    3818
#define ID_AUTO_LOG             3820
#define ID_SET_NEXT_SERIAL      3873
#define ID_AUTO_LOG_DELAY       3874
#define ID_SOUNDS               3876
