// A struct of the C interface with its leading size field set, as a host
// passes it.
#pragma once

namespace xeltest {

template <class T>
T Sized() {
  T t{};
  t.size = sizeof t;
  return t;
}

}  // namespace xeltest
