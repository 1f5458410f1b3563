/*
 * Dialog that shows one channel's incident level and Z0 and reloads that channel's factory
 * calibration from the instrument on request. OnInitDialog builds a fresh calibration for every
 * channel and lists four of them. Picking an entry switches m_nChannel, and ShowConstants formats
 * the values and pushes them to the field.
 */
#include "calresetdlg.h"
#include "criteria.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CCalResetDlg, CDialog)
    ON_BN_CLICKED(IDC_CALRESET_RESET, OnReset)
    ON_CBN_SELCHANGE(IDC_CALRESET_CHANNEL, OnSelChangeChannel)
END_MESSAGE_MAP()

CCalResetDlg::CCalResetDlg(const CTdrDialogContext& ctx, CWnd* pParent) : CDialog(IDD, pParent), m_ctx(ctx) {}

CCalResetDlg::~CCalResetDlg()
{
    for (CCalibration* p : m_pCal)
        delete p;
}

void CCalResetDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CALRESET_CHANNEL, m_cbChannel);
    DDX_Text(pDX, IDC_CALRESET_CONSTANTS, m_strConstants);
}

BOOL CCalResetDlg::OnInitDialog()
{
    // Each opening replaces any calibrations left from an earlier one, so a reused dialog starts
    // from new objects.
    for (int c = 0; c < CHANNELS; ++c) {
        delete m_pCal[c];
        m_pCal[c] = new CCalibration(c);
    }
    m_nChannel = 0;
    CDialog::OnInitDialog();
    for (int c : {0, 1, 2, 6}) {
        int i = m_cbChannel.AddString(ChannelNames[c]);
        m_cbChannel.SetItemData(i, (DWORD_PTR)c);
        if (c == m_nChannel)
            m_cbChannel.SetCurSel(i);
    }
    ShowConstants();
    return TRUE;
}

void CCalResetDlg::ShowConstants()
{
    const CCalibration& cal = *m_pCal[m_nChannel];
    m_strConstants.Format(L"%.2f %.2f", cal.incidentLevel, cal.Z0);
    UpdateData(FALSE);
}

void CCalResetDlg::OnReset()
{
    // A factory load replaces the channel's calibration for every later measurement.
    if (m_ctx.mayStore && !m_ctx.mayStore(this)) {
        EndDialog(IDCANCEL);   // nothing loaded
        return;
    }
    // A failed load is reported, but the constants are still shown again from whatever the
    // calibration object now holds.
    if (!m_ctx.pDevice->LoadFactoryCalibration(*m_pCal[m_nChannel]))
        MessageBox(L"Failed to load factory calibration from flash memory", L"Memory Failure", MB_OK);
    ShowConstants();
}

void CCalResetDlg::OnSelChangeChannel()
{
    const int i = m_cbChannel.GetCurSel();
    if (i == CB_ERR)
        return;
    m_nChannel = (int)m_cbChannel.GetItemData(i);
    ShowConstants();
}
