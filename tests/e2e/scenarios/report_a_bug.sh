# Help > Report a Bug: the form is filled in and posted to a support server
# played on this machine, and the thank-you page shows.
port_file=$HOME/server.port
post_file=$E2E_ARTIFACTS/post.txt
/usr/bin/python3 - "$port_file" "$post_file" <<'PY' &
import http.server, sys

posted = False

class Handler(http.server.BaseHTTPRequestHandler):
    # The update and notice checks of start-up ask the same server; they find nothing.
    def do_GET(self):
        self.send_response(404)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def do_POST(self):
        global posted
        posted = True
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        with open(sys.argv[2], 'wb') as out:
            out.write(self.path.encode() + b'\n' + body)
        reply = b'success https://tarvio.example/ticket/1'
        self.send_response(200)
        self.send_header('Content-Length', str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass

server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
with open(sys.argv[1], 'w') as out:
    out.write(str(server.server_port))
while not posted:
    server.handle_request()
PY
server_pid=$!
# Waits up to $2 seconds for the file $1 to have content, else fails with $3.
wait_for_file()
{
    local waited=0
    while [ ! -s "$1" ]; do
        [ "$waited" -ge $(($2 * 10)) ] && e2e_fail "$3"
        sleep 0.1
        waited=$((waited + 1))
    done
}
wait_for_file "$port_file" 10 "the support server did not start"
export KRAX_EDITOR_SERVER_URL="http://127.0.0.1:$(cat "$port_file")"

# First-run setup has been completed before.
e2e_mark_setup_completed
e2e_start_app
e2e_locate_game
editor=$(e2e_wait_for_window 'Daror Editor [(]Daror 1 of')
sleep 0.5
# Help menu: Help, Release Notes, Report a Bug...
e2e_keys "$editor" alt+h
e2e_wait_for_window_count 2
sleep 0.3
xdotool key Down Down Return
report=$(e2e_wait_for_window '^Report a Bug$')
sleep 0.5
# The name field has the focus; then e-mail, description, summary, Submit Report.
e2e_keys "$report" Tab
e2e_type "$report" "user@example.org"
e2e_keys "$report" Tab
e2e_type "$report" "The level display flickers."
e2e_keys "$report" Tab Tab
sleep 0.3
e2e_screenshot report-form
e2e_keys "$report" space
wait_for_file "$post_file" 60 "no report reached the support server"
sleep 1
e2e_screenshot thank-you
grep -q 'reporttype=bugreport' "$post_file" || e2e_fail "the post is not a bug report"
grep -q 'email=user%40example.org' "$post_file" || e2e_fail "the post lacks the e-mail address"
wait "$server_pid" 2>/dev/null || true
e2e_quit_app
