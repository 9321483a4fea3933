#include "platform/comm/telnet.h"

using namespace telnet;

namespace {

// Parser states.
enum : std::uint8_t {
  kData,     // ordinary key data
  kCommand,  // after IAC
  kOption,   // after IAC WILL/WONT/DO/DONT, the option byte follows
  kSub,      // inside IAC SB ..., skipped
  kSubIac,   // IAC inside a subnegotiation: SE ends it, anything else stays inside
};

// What the door agrees to do itself, and what it lets the caller's end do.
bool WeSupport(std::uint8_t opt) { return opt == kOptEcho || opt == kOptSga || opt == kOptBinary; }
bool HeMaySupport(std::uint8_t opt) { return opt == kOptSga || opt == kOptBinary; }

void Send(std::string& toPeer, std::uint8_t verb, std::uint8_t opt) {
  toPeer.push_back(static_cast<char>(kIAC));
  toPeer.push_back(static_cast<char>(verb));
  toPeer.push_back(static_cast<char>(opt));
}

// The caller asks the door to enable (DO) or disable (DONT) an option of its own.
void OnDoDont(TelnetState& st, bool enable, std::uint8_t opt, std::string& toPeer) {
  TelnetOption& s = st.Us[opt];
  if (enable) {
    if (s == TelnetOption::Yes) return;
    if (s == TelnetOption::WantYes) { s = TelnetOption::Yes; return; }  // our offer accepted
    if (WeSupport(opt)) { s = TelnetOption::Yes; Send(toPeer, kWILL, opt); }
    else Send(toPeer, kWONT, opt);
  } else {
    if (s == TelnetOption::No) return;
    bool wasOn = s == TelnetOption::Yes;
    s = TelnetOption::No;
    if (wasOn) Send(toPeer, kWONT, opt);  // a refused offer needs no answer
  }
}

// The caller offers (WILL) or withdraws (WONT) an option at its end.
void OnWillWont(TelnetState& st, bool enable, std::uint8_t opt, std::string& toPeer) {
  TelnetOption& s = st.Him[opt];
  if (enable) {
    if (s == TelnetOption::Yes) return;
    if (s == TelnetOption::WantYes) { s = TelnetOption::Yes; return; }
    if (HeMaySupport(opt)) { s = TelnetOption::Yes; Send(toPeer, kDO, opt); }
    else Send(toPeer, kDONT, opt);
  } else {
    if (s == TelnetOption::No) return;
    bool wasOn = s == TelnetOption::Yes;
    s = TelnetOption::No;
    if (wasOn) Send(toPeer, kDONT, opt);
  }
}

}  // namespace

void TelnetStart(TelnetState& state, std::string& toPeer) {
  state = TelnetState{};
  state.Us[kOptEcho] = TelnetOption::WantYes;
  state.Us[kOptSga] = TelnetOption::WantYes;
  Send(toPeer, kWILL, kOptEcho);
  Send(toPeer, kWILL, kOptSga);
}

std::size_t TelnetReceive(TelnetState& st, const std::uint8_t* in, std::size_t n, std::uint8_t* data,
                          std::string& toPeer) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t b = in[i];
    switch (st.Mode) {
      case kData:
        if (b == kIAC) { st.Mode = kCommand; break; }
        if (st.AfterCR && (b == 10 || b == 0)) { st.AfterCR = false; break; }  // CR LF / CR NUL: one Enter
        st.AfterCR = b == 13;
        data[out++] = b;
        break;
      case kCommand:
        switch (b) {
          case kIAC:  // IAC IAC: a data byte 0xFF
            st.AfterCR = false;
            data[out++] = b;
            st.Mode = kData;
            break;
          case kWILL: case kWONT: case kDO: case kDONT:
            st.Verb = b;
            st.Mode = kOption;
            break;
          case kSB:
            st.Mode = kSub;
            break;
          default:  // NOP, DM, BRK, IP, AO, AYT, EC, EL, GA, a stray SE: nothing to do
            st.Mode = kData;
            break;
        }
        break;
      case kOption:
        if (st.Verb == kDO || st.Verb == kDONT) OnDoDont(st, st.Verb == kDO, b, toPeer);
        else OnWillWont(st, st.Verb == kWILL, b, toPeer);
        st.Mode = kData;
        break;
      case kSub:
        if (b == kIAC) st.Mode = kSubIac;
        break;
      case kSubIac:
        st.Mode = b == kSE ? kData : kSub;
        break;
    }
  }
  return out;
}
