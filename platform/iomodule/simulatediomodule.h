// A simulated foot-switch I/O module with two pedal inputs, reachable either through the
// USBIODS driver's device interface and its packet control, or as a HID device with feature
// reports. A test presses and releases the pedals, unplugs the module or lets it stop
// answering, and reads back what the driver was asked to do. Message boxes and timers still go
// to the system unless a test overrides ShowMessage / StopTimer.
#pragma once
#include "platform/iomodule/iomoduleseam.h"
#include "platform/bench/simbench.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class SimulatedIoModule : public IoModuleSeam
{
public:
    // How the module shows itself to the system.
    enum Access { Absent, Usbiods, Hid };

    // The driver's identities of the module.
    static const GUID UsbiodsInterface;    // {B5157D69-75F8-11D3-8CE0-00207815E611}
    static const DWORD SendPacketCode = 0x222028;
    static const USHORT VendorId = 0x0FC5;
    static const USHORT ProductId = 0xB080;

    // Feature reports of the HID variant.
    enum { ReportReadPorts = 100, ReportWritePorts = 101, ReportInfo = 104 };

    explicit SimulatedIoModule(Access access = Usbiods);

    // The pedals follow the bench file's "pedal" lines from now on, read again whenever the
    // file changed when the module is next asked for its inputs.
    void FollowBench(const std::wstring& path);

    // The pedals: input 0 and input 1.
    void Press(int input);
    void Release(int input);
    bool IsPressed(int input) const;

    // Pulls the module out: it leaves the device lists and every open handle stops working.
    void Unplug();
    // The module stays listed but no longer answers packets or reports.
    void StopAnswering();

    // Further HID devices of other makers, listed before the module.
    void AddOtherHidDevice(USHORT vendor, USHORT product);
    // Sixteen bytes of the module information report; byte 0 is the report id.
    void SetInfo(const BYTE info[16]);

    // What the system was asked.
    struct Packet { BYTE bytes[8]; };
    std::vector<Packet> packets;             // every packet sent, as it arrived
    std::vector<std::vector<BYTE>> featuresSet;  // every feature report written
    int openHandles() const { return (int)m_handles.size(); }
    int listsOpen() const { return (int)m_lists.size(); }
    ULONG inputBuffers = 0;                  // the last count set on a HID handle

    // IoModuleSeam: the driver side.
    HDEVINFO GetClassDevs(const GUID* interfaceClass, DWORD flags) override;
    BOOL EnumDeviceInterfaces(HDEVINFO list, const GUID* interfaceClass, DWORD index,
                              SP_DEVICE_INTERFACE_DATA* data) override;
    BOOL GetDeviceInterfaceDetail(HDEVINFO list, SP_DEVICE_INTERFACE_DATA* data,
                                  SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                  DWORD* requiredSize) override;
    BOOL DestroyDeviceInfoList(HDEVINFO list) override;
    HANDLE OpenDevice(LPCWSTR path, DWORD access, DWORD shareMode, DWORD disposition,
                      DWORD flags) override;
    BOOL CloseDevice(HANDLE device) override;
    BOOL IoControl(HANDLE device, DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                   DWORD* returned) override;
    void GetHidGuid(GUID* guid) override;
    BOOL GetAttributes(HANDLE device, _HIDD_ATTRIBUTES* attributes) override;
    BOOL GetFeature(HANDLE device, void* report, ULONG length) override;
    BOOL SetFeature(HANDLE device, void* report, ULONG length) override;
    BOOL SetNumInputBuffers(HANDLE device, ULONG count) override;

private:
    struct Device {
        std::wstring path;
        bool hid;
        USHORT vendor, product;
        bool isModule;
        bool exclusive = false;   // opened without sharing
    };
    struct OpenHandle { int device; };

    std::vector<Device> m_devices;
    std::map<UINT_PTR, std::vector<int>> m_lists;   // list -> device indices
    std::map<UINT_PTR, OpenHandle> m_handles;
    UINT_PTR m_nextToken = 0x5100;
    Access m_access;
    bool m_pressed[2] = {false, false};
    bool m_plugged = true;
    bool m_answering = true;
    BYTE m_info[16];

    bool Usable(HANDLE h, bool hid, const Device** dev);
    void ReadBench();

    std::unique_ptr<CSimBench> m_bench;
};
