/*
 * Keeps every input device in one global list and feeds device state to the channels bound to it.
 * A device's update() refreshes its own button and axis fields, then updateChannels() lets each
 * bound channel read its field through a stored pointer and turn it into press edges or a scaled
 * value. Devices enter the list in their constructor and leave it in their destructor, which also
 * detaches their channels. StartInputDevices, UpdateInputDevices and StopInputDevices drive the
 * whole set, with joysticks supplied by a replaceable PJoystickSystem.
 */
#include "Kavex/Framework/PInputDevice.h"

#include <cmath>
#include <cstring>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputPlatformState.h"

namespace {

// Devices in creation order.
class DeviceList {
 public:
  PInputDevice* first() const { return m_first; }
  void append(PInputDevice* d) {
    d->m_listNext = nullptr;
    d->m_listPrevious = m_last;
    (m_last ? m_last->m_listNext : m_first) = d;
    m_last = d;
    d->m_inDeviceList = true;
  }
  void remove(PInputDevice* d) {
    // The flag makes a second removal harmless. StopInputDevices() unlinks a device and then
    // deletes it, and the destructor unlinks again.
    if (!d->m_inDeviceList) return;
    (d->m_listPrevious ? d->m_listPrevious->m_listNext : m_first) = d->m_listNext;
    (d->m_listNext ? d->m_listNext->m_listPrevious : m_last) = d->m_listPrevious;
    d->m_listNext = d->m_listPrevious = nullptr;
    d->m_inDeviceList = false;
  }

 private:
  PInputDevice* m_first = nullptr;
  PInputDevice* m_last = nullptr;
};

// Built on first use, so the list exists before the first device constructor appends to it.
DeviceList& Devices() {
  static DeviceList list;
  return list;
}

PJoystickSystem s_noJoysticks;
PJoystickSystem* s_joysticks = &s_noJoysticks;

// Inserts at the tail of a circular list whose head is a sentinel inside the device. An empty list
// points at itself, so no null checks are needed.
void linkChannel(PInputChannel& head, PInputChannel& c) {
  c.m_previous = head.m_previous;
  c.m_next = &head;
  head.m_previous->m_next = &c;
  head.m_previous = &c;
}

void unlinkChannel(PInputChannel& c) {
  c.m_previous->m_next = c.m_next;
  c.m_next->m_previous = c.m_previous;
  // The channel becomes a list of one and loses its owner, so it can be bound again. Its last
  // value and button state are kept, as update() does nothing without a source.
  c.m_next = c.m_previous = &c;
  c.m_owner = nullptr;
  c.m_buttonSource = nullptr;
  c.m_axisSource = nullptr;
}

// The axis semantics repeat in triples, so 1, 4 and 7 all name an X axis.
bool isXAxis(int32_t s) { return s == 1 || s == 4 || s == 7; }
bool isYAxis(int32_t s) { return s == 2 || s == 5 || s == 8; }
bool isZAxis(int32_t s) { return s == 3 || s == 6 || s == 9; }

}  // namespace

// ---------------------------------------------------------------------------
// Channel

PInputChannel::~PInputChannel() {
  if (m_owner) m_owner->unbindChannel(*this);
}

// Edges last for one update. States 0, 1, 1, 0 give pressed on the second, neither on the third
// and released on the fourth.
void PInputChannel::setButtonState(uint8_t n) {
  m_pressed = (m_down == 0 && n != 0) ? 1 : 0;
  m_released = (m_down != 0 && n == 0) ? 1 : 0;
  m_down = n;
}

void PInputChannel::update() {
  if (m_buttonSource) {
    setButtonState(*m_buttonSource);
    return;
  }
  if (!m_axisSource) return;
  int32_t a = *m_axisSource;
  int32_t raw = 0;
  float v = 0.0f;
  if (m_semantic >= 1 && m_semantic <= 6) {
    // Maps -255..255 onto 0..255: -255 gives 0, 0 gives 127 and 255 gives 255. The sum is made in
    // 64 bits because a mouse axis can hold INT32_MAX.
    raw = static_cast<int32_t>((static_cast<int64_t>(a) + 255) / 2);
    v = static_cast<float>(a / 255.0);
  } else if (m_semantic >= 7 && m_semantic <= 10) {
    raw = static_cast<int32_t>((static_cast<int64_t>(a) + 1023) / 2);
    v = static_cast<float>(a / 1023.0);
  }
  float e = v * m_scale + m_offset;
  // The dead zone is compared after scale and offset. A value exactly at the limit is kept, and so
  // is NaN, since the comparison is then false.
  m_value = (m_deadZone > std::fabs(e)) ? 0.0f : e;
  m_rawValue = raw;
}

// ---------------------------------------------------------------------------
// Device

PInputDevice::PInputDevice(uintptr_t deviceData) : m_deviceData(deviceData) { Devices().append(this); }

// Unlinking the first channel shortens the list, so the loop ends when the sentinel points at
// itself. The channels themselves are not deleted.
PInputDevice::~PInputDevice() {
  while (m_channels.m_next != &m_channels) unlinkChannel(*m_channels.m_next);
  unlinkFromDeviceList();
}

void PInputDevice::unlinkFromDeviceList() { Devices().remove(this); }

void PInputDevice::update() { updateChannels(); }

void PInputDevice::updateChannels() {
  for (PInputChannel* c = m_channels.m_next; c != &m_channels; c = c->m_next) c->update();
}

void PInputDevice::unbindChannel(PInputChannel& channel) {
  if (channel.m_owner == this) unlinkChannel(channel);
}

PResult PInputDevice::bindButtonSource(PInputChannel& channel, int32_t semantic, const uint8_t* source) {
  // A channel belongs to one device at a time and has to be unbound before it can move. The source
  // pointer is stored and read on each update, so it must stay valid while the channel is bound.
  if (channel.m_owner) return PE_NAME_EXISTS;
  channel.m_owner = this;
  channel.m_semantic = semantic;
  channel.m_buttonSource = source;
  channel.m_axisSource = nullptr;
  linkChannel(m_channels, channel);
  return PE_NOERROR;
}

PResult PInputDevice::bindAxisSource(PInputChannel& channel, int32_t semantic, const int32_t* source) {
  if (channel.m_owner) return PE_NAME_EXISTS;
  channel.m_owner = this;
  channel.m_semantic = semantic;
  channel.m_axisSource = source;
  channel.m_buttonSource = nullptr;
  linkChannel(m_channels, channel);
  return PE_NOERROR;
}

// ---------------------------------------------------------------------------
// Keyboard

PInputKeyboardDevice::PInputKeyboardDevice() : PInputDevice(0) {}

PResult PInputKeyboardDevice::bindChannel(PInputChannel& channel, int32_t s) {
  if (s < kFirstKey || s >= kFirstKey + kKeySlots) return PE_INVALID_ARGUMENT;
  return bindButtonSource(channel, s, &m_currentKeys[s - kFirstKey]);
}

uint8_t PInputKeyboardDevice::getButtonState(int32_t s) const {
  return (s >= kFirstKey && s < kFirstKey + kKeySlots) ? m_currentKeys[s - kFirstKey] : 0;
}

// When the window is not the main one the keys read as up, so a held key produces a release edge
// on its channel instead of staying down.
void PInputKeyboardDevice::update() {
  if (IsPlatformWindowMain())
    memcpy(m_currentKeys, GetPlatformKeyStates(), sizeof(m_currentKeys));
  else
    memset(m_currentKeys, 0, sizeof(m_currentKeys));
  updateChannels();
}

// ---------------------------------------------------------------------------
// Mouse

PInputMouseDevice::PInputMouseDevice(PInputMousePosition* position)
    : PInputDevice(reinterpret_cast<uintptr_t>(position)) {}

PInputMouseDevice::~PInputMouseDevice() {
  // The mapper channels are members of this device, so they are detached before they are
  // destroyed. The position record belongs to the device as well.
  for (PInputChannel& c : m_mapperChannels) unbindChannel(c);
  delete position();
}

PResult PInputMouseDevice::bindChannel(PInputChannel& channel, int32_t s) {
  if (s >= 11 && s <= 13) return bindButtonSource(channel, s, &m_buttons[s - 11]);
  if (isXAxis(s)) return bindAxisSource(channel, s, &m_axisX);
  if (isYAxis(s)) return bindAxisSource(channel, s, &m_axisY);
  if (isZAxis(s)) return bindAxisSource(channel, s, &m_axisZ);
  return PE_INVALID_ARGUMENT;
}

uint8_t PInputMouseDevice::getButtonState(int32_t s) const { return (s >= 11 && s <= 13) ? m_buttons[s - 11] : 0; }

float PInputMouseDevice::getAxisValue(int32_t s) const {
  if (isXAxis(s)) return static_cast<float>(m_axisX / 255.0);
  if (isYAxis(s)) return static_cast<float>(m_axisY / 255.0);
  if (isZAxis(s)) return static_cast<float>(m_axisZ / 255.0);
  return 0.0f;
}

void PInputMouseDevice::update() {
  int32_t x = 0, y = 0;
  GetPlatformMousePosition(x, y);
  PInputMousePosition* record = position();
  auto copyButtons = [this] {
    for (int32_t i = 0; i < 3; ++i) m_buttons[i] = GetPlatformMouseButton(i);
  };
  // A skipped update leaves buttons and axes as they were but still records the position below.
  if (record && record->m_skipNext) {
    record->m_skipNext = false;
  } else if (!IsPlatformWindowMain()) {
    memset(m_buttons, 0, sizeof(m_buttons));
  } else if (m_absoluteMode == 0) {
    // In relative mode this function copies the buttons and leaves the axis fields alone.
    copyButtons();
  } else {
    // Wide products: a position far outside the view cannot overflow.
    auto scaled = [](int32_t p) {
      int64_t v = static_cast<int64_t>(p) * 255;
      // Saturates instead of wrapping: a position of 10000000 gives 2550000000, which is stored as
      // INT32_MAX. Position 640 is stored as 163200, and the channel's division by 255 turns it
      // back into 640.
      return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
    };
    m_axisX = scaled(x);
    m_axisY = scaled(y);
    m_axisZ = 0;
    PDisplayInfo display;
    if (PApplication* app = PApplication::GetInstance()) display = app->getDisplayInfo();
    // The sign tests come first so that the unsigned casts see no negative numbers. The far edges
    // count as inside.
    bool inside = x >= 0 && y >= 0 && static_cast<uint32_t>(x) <= display.m_width &&
                  static_cast<uint32_t>(y) <= display.m_height;
    if (inside) {
      copyButtons();
    } else {
      m_axisX = m_axisY = m_axisZ = 0;
      memset(m_buttons, 0, sizeof(m_buttons));
    }
  }
  if (record) {
    record->m_lastX = x;
    record->m_lastY = y;
  }
  updateChannels();
}

// ---------------------------------------------------------------------------
// Device set

PJoystickSystem::~PJoystickSystem() = default;

// Returns null when the built-in empty system was active, so that internal object is not handed
// out. Passing the result back restores the earlier system.
PJoystickSystem* SetJoystickSystem(PJoystickSystem* system) {
  PJoystickSystem* old = s_joysticks;
  s_joysticks = system ? system : &s_noJoysticks;
  return old == &s_noJoysticks ? nullptr : old;
}

PJoystickSystem& JoystickSystem() { return *s_joysticks; }

// Counts n down only on devices of the wanted type, because the type test comes first. With n
// equal to 1 the first match is passed over and the second returned.
PInputDevice* FindInputDevice(int32_t type, int32_t n) {
  if (n < 0) return nullptr;
  for (PInputDevice* d = Devices().first(); d; d = d->m_listNext)
    if (d->getDeviceType() == type && n-- == 0) return d;
  return nullptr;
}

// The inverse of FindInputDevice for joypads, over the same seven positions StartInputDevices()
// creates; -1 means no match.
int32_t GetJoypadDeviceIndex(const PInputDevice* device) {
  if (!device) return -1;
  for (int32_t n = 0; n < 7; ++n)
    if (FindInputDevice(InputDeviceJoypad, n) == device) return n;
  return -1;
}

int32_t GetAllInputDevices(PInputDevice** out, int32_t capacity) {
  int32_t n = 0;
  for (PInputDevice* d = Devices().first(); d && n < capacity; d = d->m_listNext) out[n++] = d;
  return n;
}

int32_t CountInputDevices() {
  int32_t n = 0;
  for (PInputDevice* d = Devices().first(); d; d = d->m_listNext) ++n;
  return n;
}

PResult StartInputDevices() {
  // The constructors append the objects to the device list, which is how StopInputDevices() finds
  // and deletes them. The record starts with m_skipNext set, so the first mouse update just notes
  // the position.
  new PInputMouseDevice(new PInputMousePosition{0, 0, true});
  new PInputKeyboardDevice();
  JoystickSystem().initialize();
  for (int32_t i = 0; i < 7; ++i) JoystickSystem().createJoypad(i);
  return PE_NOERROR;
}

void UpdateInputDevices() {
  // The joystick system is updated before the devices that depend on it.
  JoystickSystem().update();
  for (PInputDevice* d = Devices().first(); d; d = d->m_listNext) d->update();
}

PResult StopInputDevices() {
  while (PInputDevice* d = Devices().first()) {
    d->unlinkFromDeviceList();
    delete d;
  }
  // Shutdown comes after the joypads are deleted, because their destructors may still close
  // handles through the joystick library.
  JoystickSystem().shutdown();
  return PE_NOERROR;
}

// ---------------------------------------------------------------------------
// Characters to keys

int32_t KeySemanticForCharacter(int32_t character) {
  struct Table {
    uint8_t t[128] = {};
  };
  static const Table kTable = [] {
    Table r;
    r.t[8] = 77;
    r.t[9] = 78;
    r.t[13] = 76;
    r.t[27] = 63;
    r.t[28] = 91;
    r.t[29] = 90;
    r.t[30] = 92;
    r.t[31] = 93;
    r.t[' '] = 79;
    r.t[','] = 87;
    r.t['-'] = 80;
    r.t['.'] = 88;
    r.t['/'] = 89;
    r.t['0'] = 62;
    // Digits 1 to 9 take 53 to 61, so '5' gives 57, and '0' follows with 62.
    for (int c = '1'; c <= '9'; ++c) r.t[c] = static_cast<uint8_t>(53 + c - '1');
    r.t[';'] = 85;
    r.t['='] = 81;
    // Both cases share a key: 'c' and 'C' give 29.
    for (int c = 0; c < 26; ++c) r.t['A' + c] = r.t['a' + c] = static_cast<uint8_t>(27 + c);
    r.t['['] = 82;
    r.t['\\'] = 84;
    r.t[']'] = 83;
    return r;
  }();
  // The mask keeps the index within the 128 entries, and characters without an entry return 0.
  return kTable.t[character & 0x7F];
}
