#!/usr/bin/env bash
# Starts and stops the real POP3 (dovecot) and SMTP (aiosmtpd) servers of the
# mail-account check tests.
#
# Usage: mail-servers.sh start <state file>
#        mail-servers.sh stop <state file>
#
# As root the servers run as nobody holding only CAP_NET_BIND_SERVICE and
# listen on the standard ports (110 and 995 for POP3; 25, 587 and 465 for
# SMTP), so the implicit-TLS port rule is tried as users meet it. As another
# user they take free high ports and the state file says so (STANDARD_PORTS=0).
#
# The good endpoints live on HOST. The POP3 implicit-TLS port also answers on
# UNKNOWN_CA_HOST with a certificate from an authority nobody trusts and on
# OTHER_NAME_HOST with a certificate for another host name. Runs of the tests
# side by side on one machine take different loopback addresses.
set -euo pipefail

readonly here="$(cd "$(dirname "$0")" && pwd)"
readonly python=/usr/bin/python3 # Debian's, which has the aiosmtpd module
# Two mailboxes: the second is for the one test that counts its mails.
readonly user_name="u@example.test"
readonly second_user_name="v@example.test"
readonly user_password="secret"
readonly lock_file="/tmp/orvane-mail-servers.$(id -u).lock"

die() {
  echo "mail-servers: $*" >&2
  exit 1
}

[ $# -eq 2 ] || die "usage: $0 start|stop <state file>"
command=$1
state=$2

# Picks the loopback addresses and ports: the first 127.0.N.x block whose
# standard ports are free (as root), or free high ports on 127.0.0.x.
choose_endpoints() {
  "$python" - "$1" <<'EOF'
import socket, sys

def free(host, port):
    s = socket.socket()
    try:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind((host, port))
        return s.getsockname()[1]
    except OSError:
        return None
    finally:
        s.close()

if sys.argv[1] == "standard":
    for n in range(0, 250):
        hosts = [f"127.0.{n}.{i}" for i in (1, 2, 3)]
        ports = [110, 995, 25, 587, 465]
        if all(free(hosts[0], p) for p in ports) and all(free(h, 995) for h in hosts[1:]):
            print(*hosts, *ports)
            sys.exit(0)
    sys.exit("no loopback address has the standard mail ports free")
hosts = ["127.0.0.1", "127.0.0.2", "127.0.0.3"]
for attempt in range(50):
    held = []
    for _ in range(5):
        s = socket.socket()
        s.bind((hosts[0], 0))
        held.append(s)
    ports = [s.getsockname()[1] for s in held]
    for s in held:
        s.close()
    if all(free(h, ports[1]) for h in hosts[1:]):
        print(*hosts, *ports)
        sys.exit(0)
sys.exit("no free ports")
EOF
}

make_certificates() {
  local dir=$1 host=$2 unknown_host=$3 other_host=$4
  local ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  (
    cd "$dir"
    openssl req -x509 "${ec[@]}" -keyout ca.key -out ca.pem -days 2 \
      -subj "/CN=Orvane Test CA" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign,cRLSign"
    openssl req -x509 "${ec[@]}" -keyout unknown-ca.key -out unknown-ca.pem -days 2 \
      -subj "/CN=Unknown Test CA" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign,cRLSign"
    issue() { # name ca subject-alt-names
      openssl req -new "${ec[@]}" -keyout "$1.key" -out "$1.csr" -subj "/CN=$1"
      printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" >"$1.ext"
      openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial \
        -out "$1.pem" -days 2 -extfile "$1.ext"
    }
    issue server ca "IP:$host,IP:127.0.0.1,DNS:localhost"
    issue unknown unknown-ca "IP:$unknown_host,DNS:localhost"
    issue other ca "DNS:other.example.test"
    rm -f ./*.csr ./*.ext ./*.srl unknown-ca.key
  ) >"$dir/openssl.log" 2>&1 || {
    cat "$dir/openssl.log" >&2
    return 1
  }
}

write_dovecot_conf() {
  local dir=$1 run_user=$2 uid=$3 gid=$4 host=$5 unknown_host=$6 other_host=$7 pop3=$8 pop3s=$9
  cat >"$dir/dovecot.conf" <<EOF
base_dir = $dir/run
state_dir = $dir/state
instance_name = orvane-mail-check-$(basename "$dir")
log_path = $dir/dovecot.log
protocols = pop3
listen = $host, $unknown_host, $other_host
ssl = yes
ssl_cert = <$dir/server.pem
ssl_key = <$dir/server.key
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
default_internal_user = $run_user
default_internal_group = $(id -gn "$run_user")
default_login_user = $run_user
mail_location = maildir:~/Maildir
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $dir/passwd
}
userdb {
  driver = static
  args = uid=$uid gid=$gid home=$dir/home/%u
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    port = $pop3
  }
  inet_listener pop3s {
    port = $pop3s
    ssl = yes
  }
}
# Without the penalty socket a failed login never slows the next one down.
service anvil {
  chroot =
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
service auth-worker {
  user = $run_user
}
local $unknown_host {
  ssl_cert = <$dir/unknown.pem
  ssl_key = <$dir/unknown.key
}
local $other_host {
  ssl_cert = <$dir/other.pem
  ssl_key = <$dir/other.key
}
EOF
  printf '%s:{PLAIN}%s\n' "$user_name" "$user_password" "$second_user_name" "$user_password" \
    >"$dir/passwd"
}

# Waits at most 10 s until the plain listeners greet and the others accept.
wait_for_servers() {
  "$python" - "$@" <<'EOF'
import socket, sys, time
host, pop3, smtp = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
others = [(h, int(p)) for h, p in zip(sys.argv[4::2], sys.argv[5::2])]
deadline = time.monotonic() + 10
def greets(address, prefix):
    try:
        with socket.create_connection(address, timeout=1) as s:
            s.settimeout(max(0.1, deadline - time.monotonic()))
            return s.recv(512).startswith(prefix)
    except OSError:
        return False
def accepts(address):
    try:
        socket.create_connection(address, timeout=1).close()
        return True
    except OSError:
        return False
pending = [lambda: greets((host, pop3), b"+OK"), lambda: greets((host, smtp), b"220")]
pending += [lambda a=a: accepts(a) for a in others]
while pending and time.monotonic() < deadline:
    pending = [p for p in pending if not p()]
    if pending:
        time.sleep(0.05)
sys.exit("servers did not answer within 10 s" if pending else 0)
EOF
}

# True when the process still runs the program it was started as (its command
# line names our folder), so a recycled PID is never hit.
is_ours() {
  local pid=$1 dir=$2
  # A process that ends meanwhile makes the read fail: then it is not ours any more.
  [ -r "/proc/$pid/cmdline" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$dir"
}

stop_servers() {
  local dir=$1
  shift
  local pid
  for pid in "$@"; do
    if is_ours "$pid" "$dir"; then kill -TERM "$pid" 2>/dev/null || true; fi
  done
  for _ in $(seq 1 100); do
    local alive=0
    for pid in "$@"; do
      if is_ours "$pid" "$dir"; then alive=1; fi
    done
    [ "$alive" -eq 0 ] && break
    sleep 0.05
  done
  for pid in "$@"; do
    if is_ours "$pid" "$dir"; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
}

# What a start has made so far; a start that fails removes it again.
started_dir=""
started_pids=()
abandon_start() {
  if [ ${#started_pids[@]} -gt 0 ]; then stop_servers "$started_dir" "${started_pids[@]}"; fi
  case "$started_dir" in
    */orvane-mail.*) rm -rf "$started_dir" ;;
  esac
}

start() {
  local dovecot_bin=/usr/sbin/dovecot
  [ -x "$dovecot_bin" ] || die "dovecot is not installed (scripts/setup installs dovecot-core and dovecot-pop3d)"
  [ -x /usr/lib/dovecot/pop3 ] || die "dovecot's POP3 server is not installed (dovecot-pop3d)"
  "$python" -c 'import aiosmtpd' 2>/dev/null || die "$python lacks aiosmtpd (python3-aiosmtpd)"
  command -v openssl >/dev/null || die "openssl is not installed"

  local run_user mode tmp_base
  if [ "$(id -u)" -eq 0 ]; then
    run_user=nobody
    mode=standard
    tmp_base=/tmp # the server user must reach the folder
  else
    run_user=$(id -un)
    mode=free
    tmp_base=${TMPDIR:-/tmp}
  fi
  local uid gid
  uid=$(id -u "$run_user")
  gid=$(id -g "$run_user")

  trap abandon_start EXIT
  local dir
  dir=$(mktemp -d "$tmp_base/orvane-mail.XXXXXX")
  started_dir=$dir
  chmod 755 "$dir"
  mkdir -p "$dir/run" "$dir/state"
  local mailbox_user
  for mailbox_user in "$user_name" "$second_user_name"; do
    mkdir -p "$dir/home/$mailbox_user/Maildir"/{cur,new,tmp}
  done
  cp "$here/smtp-server.py" "$dir/"

  # Choosing endpoints and binding them is one step for every run of this
  # user on the machine; the servers do not inherit the lock.
  exec 9>"$lock_file"
  flock 9

  local endpoints host unknown_host other_host pop3 pop3s smtp submission smtps
  endpoints=$(choose_endpoints "$mode") || die "no endpoints"
  read -r host unknown_host other_host pop3 pop3s smtp submission smtps <<<"$endpoints"

  make_certificates "$dir" "$host" "$unknown_host" "$other_host" ||
    die "cannot make the certificates"
  write_dovecot_conf "$dir" "$run_user" "$uid" "$gid" "$host" "$unknown_host" "$other_host" \
    "$pop3" "$pop3s"
  if [ "$(id -u)" -eq 0 ]; then chown -R "$uid:$gid" "$dir"; fi

  local as_server_user=()
  if [ "$(id -u)" -eq 0 ]; then
    as_server_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups
      --inh-caps=+net_bind_service --ambient-caps=+net_bind_service)
  fi

  setsid "${as_server_user[@]}" "$dovecot_bin" -F -c "$dir/dovecot.conf" \
    </dev/null >"$dir/dovecot.out" 2>&1 9>&- &
  local dovecot_pid=$!
  started_pids+=("$dovecot_pid")
  setsid "${as_server_user[@]}" "$python" "$dir/smtp-server.py" "$host" "$smtp" "$submission" \
    "$smtps" "$dir/server.pem" "$dir/server.key" "$dir/home" "$dir/passwd" </dev/null >"$dir/smtp.log" 2>&1 9>&- &
  local smtp_pid=$!
  started_pids+=("$smtp_pid")

  if ! wait_for_servers "$host" "$pop3" "$smtp" "$host" "$pop3s" "$host" "$submission" \
    "$host" "$smtps" "$unknown_host" "$pop3s" "$other_host" "$pop3s"; then
    echo "--- dovecot" >&2
    cat "$dir/dovecot.out" "$dir/dovecot.log" >&2 2>/dev/null || true
    echo "--- smtp" >&2
    cat "$dir/smtp.log" >&2 || true
    die "the servers did not start"
  fi
  exec 9>&-

  local standard=0
  [ "$mode" = standard ] && standard=1
  cat >"$state.tmp" <<EOF
DIR=$dir
HOST=$host
UNKNOWN_CA_HOST=$unknown_host
OTHER_NAME_HOST=$other_host
STANDARD_PORTS=$standard
POP3_PORT=$pop3
POP3S_PORT=$pop3s
SMTP_PORT=$smtp
SUBMISSION_PORT=$submission
SMTPS_PORT=$smtps
CA_FILE=$dir/ca.pem
UNKNOWN_CA_FILE=$dir/unknown-ca.pem
USER=$user_name
SECOND_USER=$second_user_name
PASSWORD=$user_password
HOMES=$dir/home
DOVECOT_PID=$dovecot_pid
SMTP_PID=$smtp_pid
EOF
  mv "$state.tmp" "$state"
  trap - EXIT
  echo "mail-servers: POP3 $host:$pop3/$pop3s, SMTP $host:$smtp/$submission/$smtps (as $run_user)"
}

stop() {
  [ -f "$state" ] || {
    echo "mail-servers: no state file $state; nothing to stop"
    return 0
  }
  local dir="" dovecot_pid="" smtp_pid=""
  dir=$(sed -n 's/^DIR=//p' "$state")
  dovecot_pid=$(sed -n 's/^DOVECOT_PID=//p' "$state")
  smtp_pid=$(sed -n 's/^SMTP_PID=//p' "$state")
  [ -n "$dir" ] || die "state file $state names no folder"
  stop_servers "$dir" $dovecot_pid $smtp_pid
  case "$dir" in
    */orvane-mail.*) rm -rf "$dir" ;;
  esac
  rm -f "$state"
}

case "$command" in
  start) start ;;
  stop) stop ;;
  *) die "usage: $0 start|stop <state file>" ;;
esac
