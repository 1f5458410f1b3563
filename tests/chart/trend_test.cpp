#include <gtest/gtest.h>
#include "chart_fixture.h"
#include "chart_ids.h"
#include <memory>
#include <vector>

namespace {

// A curve that owns a copy of the given values, at X = x0, x0 + dx, ...
struct Curve {
    explicit Curve(std::vector<double> ys, double x0 = 0.0, double dx = 1.0)
    {
        for (size_t i = 0; i < ys.size(); ++i) pts.push_back({x0 + dx * i, ys[i]});
        serie.SetPoints(pts.data(), (int)pts.size(), true);
    }
    explicit Curve(std::vector<tagSERIEPOINT> p) : pts(std::move(p))
    {
        serie.SetPoints(pts.data(), (int)pts.size(), true);
    }
    std::vector<tagSERIEPOINT> pts;
    CXGraphDataSerie serie;
};

using Points = std::unique_ptr<tagSERIEPOINT[]>;

void ExpectYs(const tagSERIEPOINT* r, const std::vector<double>& ys, double tol = 1e-12)
{
    ASSERT_NE(r, nullptr);
    for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(r[i].y, ys[i], tol) << "point " << i;
}

} // namespace

TEST(Trend, LinearAndCubicTrendsOverThePointNumber)
{
    // The X values play no part in these two trends, only in the continued X values.
    Curve c({1, 2, 3}, 10.0, 0.5);
    Points lin(c.serie.GetLinearTrend(2));
    ExpectYs(lin.get(), {1, 2, 3, 4, 5});
    const double xs[] = {10.0, 10.5, 11.0, 11.5, 12.0};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(lin[i].x, xs[i]);

    Curve cube({1, 8, 27}, 0.0, 2.0);
    Points cub(cube.serie.GetCubicTrend(1));
    ExpectYs(cub.get(), {1, 8, 27, 64});
    EXPECT_DOUBLE_EQ(cub[3].x, 6.0);

    // A least-squares line that does not pass through the points: y = 1, 3, 2 gives b = 0.5,
    // a = 1.
    Curve bent({1, 3, 2});
    Points l2(bent.serie.GetLinearTrend(0));
    ExpectYs(l2.get(), {1.5, 2.0, 2.5});
}

TEST(Trend, MovingAveragesOnSmallTables)
{
    struct Case {
        const char* name;
        tagSERIEPOINT* (CXGraphDataSerie::*fn)(int);
        int period;
        std::vector<double> in;
        std::vector<double> out;
    };
    const Case cases[] = {
        {"simple", &CXGraphDataSerie::GetSimpleMovingAverage, 3, {10, 20, 30, 40, 50}, {10, 20, 25, 30, 40}},
        {"exponential a=1", &CXGraphDataSerie::GetExponentialMovingAverage, 1, {4, -1, 7, 2}, {4, -1, 7, 2}},
        {"exponential a=1/2", &CXGraphDataSerie::GetExponentialMovingAverage, 3, {10, 20, 30}, {10, 15, 22.5}},
        {"linear", &CXGraphDataSerie::GetLinearMovingAverage, 2, {0, 3, 6}, {0, 3, 5}},
        {"linear period 3", &CXGraphDataSerie::GetLinearMovingAverage, 3, {0, 3, 6, 9}, {0, 3, 5, 7}},
        // sin(pi/3) = sin(2 pi/3): the two newest points weigh the same.
        {"sine", &CXGraphDataSerie::GetSineMovingAverage, 2, {0, 3, 6}, {0, 3, 4.5}},
        // Window of 3: weights 1.5, 3, 1.5 (newest first).
        {"triangular", &CXGraphDataSerie::GetTriangularMovingAverage, 3, {0, 3, 6, 9}, {0, 3, 4.5, 6}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve c(k.in, 5.0, 2.0);
        Points r((c.serie.*k.fn)(k.period));
        ExpectYs(r.get(), k.out, 1e-9);
        for (size_t i = 0; i < k.in.size(); ++i) EXPECT_DOUBLE_EQ(r[i].x, 5.0 + 2.0 * i);
        // A period below 1 gives no average rather than an empty window.
        EXPECT_EQ((c.serie.*k.fn)(0), nullptr);
        EXPECT_EQ((c.serie.*k.fn)(-3), nullptr);
    }
    EXPECT_DOUBLE_EQ(TriangularWeight(0.0, 1.0, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(TriangularWeight(4.0, 2.0, 3.0), 3.0);
}

TEST(Trend, PolynomialFitUsesTheXValues)
{
    // Two coefficients: the least-squares line in X through (0,1), (1,2), (3,7):
    // slope 29/14, intercept 4/7; one more point continues X linearly to 5.
    Curve line(std::vector<tagSERIEPOINT>{{0, 1}, {1, 2}, {3, 7}});
    Points r(line.serie.GetPolynomialTrend(2, 1));
    ASSERT_NE(r, nullptr);
    const double a = 4.0 / 7.0, b = 29.0 / 14.0;
    const double xs[] = {0, 1, 3, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(r[i].x, xs[i]);
        EXPECT_NEAR(r[i].y, a + b * xs[i], 1e-12);
    }
    EXPECT_EQ(line.serie.GetSolver().GetCoefficientCount(), 2);
    EXPECT_NEAR(line.serie.GetSolver().GetCoefficient(1), b, 1e-12);

    // An exact quadratic is recovered.
    Curve quad(std::vector<tagSERIEPOINT>{{-1, 2}, {0, 1}, {1, 6}, {2, 17}});
    Points q(quad.serie.GetPolynomialTrend(3, 0));
    ASSERT_NE(q, nullptr);
    const CPolynomialSolver& s = quad.serie.GetSolver();
    EXPECT_NEAR(s.GetCoefficient(0), 1.0, 1e-9);
    EXPECT_NEAR(s.GetCoefficient(1), 2.0, 1e-9);
    EXPECT_NEAR(s.GetCoefficient(2), 3.0, 1e-9);
    EXPECT_NEAR(s.Evaluate(3.0), 34.0, 1e-9);
}

TEST(Trend, PolynomialFitFailures)
{
    // Three points at the same X leave the second column without a pivot.
    Curve same(std::vector<tagSERIEPOINT>{{2, 1}, {2, 5}, {2, 9}});
    EXPECT_EQ(same.serie.GetPolynomialTrend(3, 4), nullptr);
    EXPECT_EQ(same.serie.GetSolver().GetCoefficientCount(), 3);

    // The solver holds 21 coefficients; a request beyond them, or for none, is refused
    // instead of writing past the table.
    Curve many({1, 2, 3, 4, 5});
    EXPECT_EQ(many.serie.GetPolynomialTrend(22, 0), nullptr);
    EXPECT_EQ(many.serie.GetPolynomialTrend(0, 0), nullptr);

    // Solve reports a singular system at once.
    double m[4] = {1, 2, 2, 4}, v[2] = {1, 2};
    EXPECT_FALSE(CPolynomialSolver::Solve(m, v, 2));
    double m2[4] = {0, 2, 3, 0}, v2[2] = {4, 9};   // needs a row swap
    EXPECT_TRUE(CPolynomialSolver::Solve(m2, v2, 2));
    EXPECT_DOUBLE_EQ(v2[0], 3.0);
    EXPECT_DOUBLE_EQ(v2[1], 2.0);

    // The failure message that a host shows is among the resources.
    CString text;
    EXPECT_TRUE(text.LoadString(IDS_XGRAPH_POLYNOMIAL_FAILED));
    EXPECT_FALSE(text.IsEmpty());
}

TEST(Trend, SinglePointTrendsStayInsideTheData)
{
    // One point has no spacing and no slope: the trend is flat through it and the continued
    // X values repeat it, instead of reading a second point that does not exist.
    Curve one({7}, 3.0);
    Points lin(one.serie.GetLinearTrend(2));
    ASSERT_NE(lin, nullptr);
    Points poly(one.serie.GetPolynomialTrend(1, 2));
    ASSERT_NE(poly, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(lin[i].x, 3.0);
        EXPECT_DOUBLE_EQ(lin[i].y, 7.0);
        EXPECT_DOUBLE_EQ(poly[i].x, 3.0);
        EXPECT_DOUBLE_EQ(poly[i].y, 7.0);
    }
    CXGraphDataSerie empty;
    EXPECT_EQ(empty.GetLinearTrend(3), nullptr);
    EXPECT_EQ(empty.GetSimpleMovingAverage(3), nullptr);
}

TEST(Trend, ChartCommandsAddTrendCurves)
{
    ChartHost host;
    CXGraph& g = host.m_graph;
    std::vector<tagSERIEPOINT> a = {{0, 1}, {1, 8}, {2, 27}};
    g.SetCurveData(a.data(), 3, 0, 0, 0, false)->SetName(L"Trace");
    std::vector<tagSERIEPOINT> b = {{0, 5}, {1, 4}, {2, 3}};
    g.SetCurveData(b.data(), 3, 1, 1, 1, false)->SetName(L"Other");

    // Nothing selected: the commands do nothing.
    g.SendMessage(WM_COMMAND, ID_XGRAPH_LINEARTREND, 0);
    EXPECT_EQ(g.GetCurveCount(), 2);

    g.m_nSelectedSerie = 1;
    g.SendMessage(WM_COMMAND, ID_XGRAPH_LINEARTREND, 0);
    ASSERT_EQ(g.GetCurveCount(), 3);
    CXGraphDataSerie* t = g.GetCurve(2);
    EXPECT_EQ(t->GetName(), CString(L"Other linear trend"));
    EXPECT_EQ(t->GetXAxisIndex(), 1);
    EXPECT_EQ(t->GetYAxisIndex(), 1);
    EXPECT_TRUE(t->GetOwnsPoints());
    ASSERT_EQ(t->GetCount(), 3);
    EXPECT_DOUBLE_EQ(t->GetData()[2].y, 3.0);

    g.m_nSelectedSerie = 0;
    g.SendMessage(WM_COMMAND, ID_XGRAPH_CUBICTREND, 0);
    ASSERT_EQ(g.GetCurveCount(), 4);
    EXPECT_EQ(g.GetCurve(3)->GetName(), CString(L"Trace cubic trend"));
    EXPECT_DOUBLE_EQ(g.GetCurve(3)->GetData()[1].y, 8.0);
    EXPECT_EQ(g.GetCurve(3)->GetColor(), CurveColors[3]);

    // A curve that is not the chart's is refused.
    CXGraphDataSerie foreign;
    g.AddLinearTrend(&foreign);
    g.AddCubicTrend(nullptr);
    EXPECT_EQ(g.GetCurveCount(), 4);
}
