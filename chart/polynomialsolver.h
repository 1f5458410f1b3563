// Least-squares polynomial fit of a curve's points, kept by each curve for its polynomial
// trend: the coefficients of the last fit, constant term first.
#pragma once
#include "chart/seriepoint.h"

class CPolynomialSolver {
public:
    enum { MaxCoefficients = 21 };

    CPolynomialSolver();
    CPolynomialSolver(const CPolynomialSolver& src);
    CPolynomialSolver& operator=(const CPolynomialSolver& src);
    virtual ~CPolynomialSolver();

    // Fits nCoefficients coefficients (degree nCoefficients - 1) to the points; FALSE when the
    // normal equations have no unique solution or the request is outside 1 .. 21 coefficients
    // or there are no points.
    bool Fit(int nCount, int nCoefficients, const tagSERIEPOINT* pPoints);
    // Solves matrix x c = vector by Gauss-Jordan elimination with partial pivoting; the matrix
    // (k x k, row by row) is destroyed and the solution replaces the vector. FALSE when a
    // column has no non-zero pivot.
    static bool Solve(double* pMatrix, double* pVector, int k);
    double Evaluate(double x) const;

    int GetCoefficientCount() const { return nCoefficients; }
    double GetCoefficient(int i) const { return i >= 0 && i < MaxCoefficients ? dCoefficients[i] : 0.0; }

    int nCoefficients;
    double dCoefficients[MaxCoefficients];
};
