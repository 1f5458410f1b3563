// The Test Editor: edits one test definition. Lengths are shown in the definition's display
// unit and stored in inches; the tolerance is shown in percent or in Ohms and stored in
// percent; the fields the logged-in user may not change are disabled and keep their values.
//
// Every caller works on a copy:
//     CCriteriaDlg dlg(pParent);
//     dlg.m_criteria = definition;
//     if (dlg.DoModal() == IDOK)
//         definition = dlg.m_criteria;
// The dialog keeps the definition's ID; it reads the permission mask in force when it opens.
#pragma once
#include "afxwin.h"
#include "criteria.h"
#include <map>

class CCriteriaDlg : public CDialog {
public:
    enum { IDD = 307 };
    explicit CCriteriaDlg(CWnd* pParent = nullptr);

    // In: the definition to edit. Out, after OK: the edited definition. The tolerance mode,
    // the lock and the loss mode are written as soon as they are switched; the rest at OK.
    CCriteria m_criteria;

    // Shows the values in another display unit (0..5): the fields show the lengths (not the
    // region's percentages) converted; the values held stay as they are.
    void SetUnits(int nUnits);
    // The checks of OK on the values in inches: the first failing one is shown (caption
    // "Criteria Validation") and FALSE is returned.
    BOOL Validate();

    // Reads a number the way every field of the editor does: the whole text (blanks around it
    // aside) must be one finite decimal number; "12abc", "inf", "nan" and "0x10" are not.
    static bool ReadNumber(LPCWSTR lpszText, double& value);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    afx_msg void OnLocked();
    afx_msg void OnChangePlus();
    afx_msg void OnTolerancePercent();
    afx_msg void OnToleranceOhms();
    afx_msg void OnLossDefault();
    afx_msg void OnLossUser();
    afx_msg void OnVelocityDefault();
    afx_msg void OnVelocityUser();
    afx_msg void OnSelChangeUnits();
    afx_msg void OnRegionPercent();
    afx_msg void OnSelChangeChannel();
    afx_msg void OnPassOnAverage() {}
    afx_msg void OnSelChangeOhmsPerDivision() {}
    DECLARE_MESSAGE_MAP()

    // The values edited. Lengths are held in inches (start and end in percent in percentage
    // mode) and the loss slope in Ohms per inch, whatever unit the fields show them in.
    CString m_strName;
    double m_dTarget = 0.0;
    CString m_strLayer;
    double m_dStart = 0.0, m_dEnd = 0.0;
    double m_dFrom = 0.0, m_dTo = 0.0;
    double m_dPlus = 0.0, m_dMinus = 0.0;   // percent or Ohms, by m_criteria.m_bTolInOhms
    double m_dLossSlope = 0.0;              // Ohms per inch
    double m_dLossStart = 0.0;
    double m_dVelocity = 0.0;               // fraction of the speed of light
    int m_bAggressive = 0;
    int m_bPassOnAverage = 0;
    int m_bRegionPercent = 0;
    int m_bUserVelocity = 0;
    int m_nChannel = 0;
    int m_bDifferential = 0;
    // Limits and samples per inch that OK would store, computed before Validate.
    double m_dMinImpedance = 0.0, m_dMaxImpedance = 0.0;
    double m_dSamplesPerInch = 0.0;
    int m_nDisplayUnits = UNITS_INCHES;
    double m_dStash[2] = {0.0, 0.0};        // start and end last shown in the other region mode
    // The tolerance and velocity as the dialog opened: left so, OK stores the definition's
    // own values, not their rounded display.
    struct Opened {
        double dTarget, dPlus, dMinus;
        int bTolInOhms, bLocked;
        double dVelocity;
    } m_opened = {};
    // What each number field was last given to show. A field whose text is still that keeps
    // its value exactly; a text the user typed is read.
    std::map<int, CString> m_shownText;
    int m_nPermissions = -1;                // mask in force when the dialog opened

    CComboBox m_cbUnits;
    CComboBox m_cbOhmsPerDivision;
    CComboBox m_cbChannel;

private:
    bool Denied(int nPermission) const { return (m_nPermissions & nPermission) == 0; }
    void EnableField(int nID, bool bEnable);
    void ShowTolerance();
    // Writes value into a number field (nDecimals decimals, or the class library's default
    // form when negative) and remembers the text.
    void ShowNumber(int nIDC, double value, int nDecimals);
    // The exchange of one number field. The field shows value x dScale; a typed text t is
    // read as t / dScale. Bad numbers get "Enter a number." and fail the exchange.
    void ExchangeNumber(CDataExchange* pDX, int nIDC, double& value, int nDecimals, bool bReadOnly,
                        double dScale = 1.0);
    // Switches the tolerance between percent and Ohms; FALSE when it cannot (the radio
    // buttons then show the mode still in force).
    void SwitchTolerance(int bToOhms);
    void CheckToleranceButtons();
    void ComputeLimits();
    void ShowValidationMessage(LPCWSTR lpszText);
};
