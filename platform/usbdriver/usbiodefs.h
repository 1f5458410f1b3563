// Records, control codes and status codes of the instrument's USB driver interface, shared by
// the access classes (CUsbIo, CUsbIoPipe) and by the stand-in driver.
#pragma once
#include "afxdefs.h"

#pragma pack(push, 1)
struct UsbDescriptorRequest {       // 8 bytes
    int32_t recipient;              // 0 device
    uint8_t type;                   // 1 device, 2 configuration, 3 string
    uint8_t index;
    uint16_t languageId;
};

struct UsbControlRequest {          // 18 bytes
    uint32_t flags;
    uint32_t type;                  // 2 vendor
    uint32_t recipient;             // 0 device
    uint8_t typeReservedBits;
    uint8_t request;
    uint16_t value;
    uint16_t index;
};

struct UsbInterfaceSetting {
    uint16_t interfaceNumber;
    uint16_t alternateSetting;
    uint32_t maximumTransferSize;
};

struct UsbConfigurationRequest {    // 260 bytes
    uint16_t configurationIndex;
    uint16_t interfaceCount;
    UsbInterfaceSetting interfaces[32];
};

struct UsbDriverInfo {              // 12 bytes
    uint16_t apiVersion;            // high byte major, low byte minor
    uint16_t reserved;
    uint32_t flags;
    uint32_t reserved2;
};

struct UsbFeatureRequest {          // 8 bytes: set and clear a feature
    int32_t recipient;              // 0 device, 1 interface, 2 endpoint
    uint16_t featureSelector;
    uint16_t index;
};

struct UsbStatusRequest {           // 6 bytes: read a status word
    int32_t recipient;
    uint16_t index;
};

struct UsbDeviceDescriptor {        // the standard 18-byte device descriptor
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint16_t bcdUSB;
    uint8_t bDeviceClass;
    uint8_t bDeviceSubClass;
    uint8_t bDeviceProtocol;
    uint8_t bMaxPacketSize0;
    uint16_t idVendor;
    uint16_t idProduct;
    uint16_t bcdDevice;
    uint8_t iManufacturer;
    uint8_t iProduct;
    uint8_t iSerialNumber;
    uint8_t bNumConfigurations;
};
#pragma pack(pop)

static_assert(sizeof(UsbDescriptorRequest) == 8, "descriptor request layout");
static_assert(sizeof(UsbControlRequest) == 18, "control request layout");
static_assert(sizeof(UsbConfigurationRequest) == 260, "configuration request layout");
static_assert(sizeof(UsbDriverInfo) == 12, "driver info layout");
static_assert(sizeof(UsbDeviceDescriptor) == 18, "device descriptor layout");
static_assert(sizeof(UsbFeatureRequest) == 8, "feature request layout");
static_assert(sizeof(UsbStatusRequest) == 6, "status request layout");

// Control codes used by the program.
const DWORD IOCTL_UIO_GET_DESCRIPTOR = 0x80942006;
const DWORD IOCTL_UIO_SET_CONFIGURATION = 0x80942024;
const DWORD IOCTL_UIO_VENDOR_OUT_REQUEST = 0x80942035;
const DWORD IOCTL_UIO_GET_DRIVER_INFO = 0x8094206C;
const DWORD IOCTL_UIO_BIND_PIPE = 0x80942078;
const DWORD IOCTL_UIO_RESET_PIPE = 0x80942080;

// Control codes of the driver that the access layer wraps without a caller in the program.
const DWORD IOCTL_UIO_SET_DESCRIPTOR = 0x80942009;
const DWORD IOCTL_UIO_SET_FEATURE = 0x8094200C;
const DWORD IOCTL_UIO_CLEAR_FEATURE = 0x80942010;
const DWORD IOCTL_UIO_GET_STATUS = 0x80942014;
const DWORD IOCTL_UIO_GET_CONFIGURATION = 0x80942018;
const DWORD IOCTL_UIO_GET_INTERFACE = 0x8094201C;
const DWORD IOCTL_UIO_SEND_CONFIGURATION_DESCRIPTOR = 0x80942020;
const DWORD IOCTL_UIO_UNCONFIGURE = 0x80942028;
const DWORD IOCTL_UIO_SET_INTERFACE = 0x8094202C;
const DWORD IOCTL_UIO_VENDOR_IN_REQUEST = 0x80942032;
const DWORD IOCTL_UIO_GET_DEVICE_SETTINGS = 0x8094203C;
const DWORD IOCTL_UIO_SET_DEVICE_SETTINGS = 0x80942040;
const DWORD IOCTL_UIO_GET_CONFIGURATION_RECORD = 0x80942050;
const DWORD IOCTL_UIO_RESET_DEVICE = 0x80942054;
const DWORD IOCTL_UIO_GET_FRAME_NUMBER = 0x80942058;
const DWORD IOCTL_UIO_SET_POWER_STATE = 0x8094205C;
const DWORD IOCTL_UIO_GET_POWER_STATE = 0x80942060;
const DWORD IOCTL_UIO_GET_BANDWIDTH = 0x80942064;
const DWORD IOCTL_UIO_GET_DEVICE_FLAGS = 0x80942068;
const DWORD IOCTL_UIO_CYCLE_PORT = 0x80942070;
const DWORD IOCTL_UIO_UNBIND_PIPE = 0x8094207C;
const DWORD IOCTL_UIO_ABORT_PIPE = 0x80942084;
const DWORD IOCTL_UIO_GET_PIPE_SETTINGS = 0x8094208C;
const DWORD IOCTL_UIO_SET_PIPE_SETTINGS = 0x80942090;
const DWORD IOCTL_UIO_START_PIPE_STATISTICS = 0x80942094;
const DWORD IOCTL_UIO_QUERY_PIPE_STATISTICS = 0x80942098;
const DWORD IOCTL_UIO_PIPE_CONTROL_IN = 0x809420A2;
const DWORD IOCTL_UIO_PIPE_CONTROL_OUT = 0x809420A5;
const DWORD IOCTL_UIO_ACQUIRE_DEVICE = 0x809420C8;
const DWORD IOCTL_UIO_RELEASE_DEVICE = 0x809420CC;

// Status codes of the driver and of the access layer.
const DWORD USBIO_ERR_SUCCESS = 0x00000000;
const DWORD USBIO_ERR_DEVICE_NOT_RESPONDING = 0xE0000005;
const DWORD USBIO_ERR_NO_MEMORY = 0xE0000100;
const DWORD USBIO_ERR_FAILED = 0xE0001000;
const DWORD USBIO_ERR_DEVICE_GONE = 0xE000100A;
const DWORD USBIO_ERR_TIMEOUT = 0xE000100C;
const DWORD USBIO_ERR_VERSION_MISMATCH = 0xE000101C;
const DWORD USBIO_ERR_DEVICE_NOT_FOUND = 0xE0001100;
const DWORD USBIO_ERR_DEVICE_NOT_OPEN = 0xE0001102;
const DWORD USBIO_ERR_NO_SUCH_DEVICE_INSTANCE = 0xE0001104;
const DWORD USBIO_ERR_INVALID_PARAMETER = 0xE0001105;
const DWORD USBIO_ERR_LOAD_SETUP_API_FAILED = 0xE0001106;
const DWORD USBIO_ERR_DEVICE_ALREADY_OPENED = 0xE0001107;

// The device-interface class under which the driver publishes the instrument.
// {1FA14AC3-92F0-4477-B904-3E6CDC846B10}
const GUID UsbIoDriverInterfaceGuid = {
    0x1FA14AC3, 0x92F0, 0x4477, {0xB9, 0x04, 0x3E, 0x6C, 0xDC, 0x84, 0x6B, 0x10}};
