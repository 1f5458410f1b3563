// Resource identifiers of the chart.
#pragma once
#define IDS_XGRAPH_POLYNOMIAL_FAILED 5001
