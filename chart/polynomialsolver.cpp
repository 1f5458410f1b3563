/*
 * Fits a polynomial of nCoefficients terms to points by least squares, then evaluates it. Fit
 * builds the normal equations from the powers of each x. Solve reduces them in place by
 * Gauss-Jordan elimination with partial pivoting, and the solution becomes dCoefficients, lowest
 * power first. After a rejected Fit, nCoefficients is 0, so Evaluate returns 0.
 */
#include "polynomialsolver.h"
#include <cmath>
#include <cstring>
#include <vector>

CPolynomialSolver::CPolynomialSolver() : nCoefficients(0)
{
    std::memset(dCoefficients, 0, sizeof dCoefficients);
}

CPolynomialSolver::CPolynomialSolver(const CPolynomialSolver& src) : CPolynomialSolver()
{
    *this = src;
}

CPolynomialSolver& CPolynomialSolver::operator=(const CPolynomialSolver& src)
{
    nCoefficients = src.nCoefficients;
    // The whole fixed table is copied, unused entries included.
    std::memcpy(dCoefficients, src.dCoefficients, sizeof dCoefficients);
    return *this;
}

CPolynomialSolver::~CPolynomialSolver()
{
}

bool CPolynomialSolver::Fit(int nCount, int nCoefficients_, const tagSERIEPOINT* pPoints)
{
    // The coefficient table holds 21 values; more would write beyond it.
    if (nCoefficients_ < 1 || nCoefficients_ > MaxCoefficients || nCount < 1 || !pPoints) {
        nCoefficients = 0;
        return false;
    }
    const int k = nCoefficients_;
    nCoefficients = k;

    // Normal equations N c = v with N = A'A and v = A'y, A[i][j] = x_i^j.
    std::vector<double> row((size_t)k);
    std::vector<double> N((size_t)k * k, 0.0);
    std::vector<double> v((size_t)k, 0.0);
    for (int i = 0; i < nCount; ++i) {
        row[0] = 1.0;
        // row holds 1, x, x², … up to x^(k-1) for this point. For k = 3 and x = 2 it is 1, 2, 4.
        for (int j = 1; j < k; ++j) row[j] = pPoints[i].x * row[j - 1];
        for (int r = 0; r < k; ++r) {
            // Only the upper triangle is summed; the loop after this one mirrors it into the lower
            // triangle.
            for (int c = r; c < k; ++c) N[(size_t)r * k + c] += row[r] * row[c];
            v[r] += row[r] * pPoints[i].y;
        }
    }
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < r; ++c) N[(size_t)r * k + c] = N[(size_t)c * k + r];

    // Solve overwrites N and leaves the coefficients in v.
    bool ok = Solve(N.data(), v.data(), k);
    // v is copied even when Solve fails; the false return is how the caller learns that the system
    // was singular.
    std::memset(dCoefficients, 0, sizeof dCoefficients);
    for (int i = 0; i < k; ++i) dCoefficients[i] = v[i];
    return ok;
}

bool CPolynomialSolver::Solve(double* M, double* v, int k)
{
    for (int c = 0; c < k; ++c) {
        int pivot = -1;
        double best = 0.0;
        for (int r = c; r < k; ++r) {
            double a = std::fabs(M[(size_t)r * k + c]);
            if (a > best) {
                best = a;
                pivot = r;
            }
        }
        // No nonzero entry exists at or below the diagonal in this column, so the system is
        // singular. Solve returns false with M and v partly reduced.
        if (pivot < 0) return false;
        if (pivot != c) {
            for (int j = c; j < k; ++j) std::swap(M[(size_t)c * k + j], M[(size_t)pivot * k + j]);
            std::swap(v[c], v[pivot]);
        }
        // Dividing the pivot row makes the diagonal 1. The column is then cleared from every other
        // row, above as well as below, so M ends as the identity and v as the solution, with no
        // back substitution needed.
        double p = M[(size_t)c * k + c];
        for (int j = c; j < k; ++j) M[(size_t)c * k + j] /= p;
        v[c] /= p;
        for (int r = 0; r < k; ++r) {
            if (r == c) continue;
            double f = M[(size_t)r * k + c];
            if (f == 0.0) continue;
            for (int j = c; j < k; ++j) M[(size_t)r * k + j] -= f * M[(size_t)c * k + j];
            v[r] -= f * v[c];
        }
    }
    return true;
}

double CPolynomialSolver::Evaluate(double x) const
{
    double sum = 0.0;
    // Each power is rebuilt by repeated multiplication. For coefficients {1, 2, 3} and x = 2, the
    // sum is 1 + 4 + 12 = 17.
    for (int i = 0; i < nCoefficients && i < MaxCoefficients; ++i) {
        double p = 1.0;
        for (int e = 0; e < i; ++e) p *= x;
        sum += dCoefficients[i] * p;
    }
    return sum;
}
