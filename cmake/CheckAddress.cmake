# Fails the configuration when an address setting would send the password in the clear to
# another machine: only https, or http to a loopback host, is accepted.
function(chatdesk_check_address var)
  set(url "${${var}}")
  if(url MATCHES "^https://[^/]+$")
    return()
  endif()
  if(url MATCHES "^http://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?$")
    return()
  endif()
  message(FATAL_ERROR
    "${var} is '${url}': it must be an https address without a trailing slash or path "
    "(plain http is allowed only for a loopback host such as http://127.0.0.1:8790), "
    "since the sign-in password travels to it.")
endfunction()
