#!/usr/bin/python3
# An FTP server on 127.0.0.1 for the upload tests: one user, one folder, over TLS when given a certificate.
# Usage: ftp_server.py ROOT USER PASSWORD REFUSE SLOW [CERT KEY]
#   REFUSE: how many connections are closed at once before one is served.
#   SLOW: 1 reads uploads slowly, so that a test can cancel one while it runs.
# Prints the port on the first line of its output, then serves until it is killed.
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, refuse, slow = sys.argv[1:6]
tls = len(sys.argv) > 7
left_to_refuse = [int(refuse)]

if tls:
    from pyftpdlib.handlers import TLS_DTPHandler
    from pyftpdlib.handlers import TLS_FTPHandler as BaseHandler

    class BaseDTP(TLS_DTPHandler):
        # libcurl starts the data channel's handshake as soon as it connects, before it sends the transfer
        # command; the library's channel takes any early read for a hang-up, so it reads while it shakes hands.
        def readable(self):
            return True if self._ssl_accepting else super().readable()
else:
    BaseDTP, BaseHandler = DTPHandler, FTPHandler


class SlowDTP(BaseDTP):
    def handle_read(self):
        time.sleep(0.05)
        super().handle_read()


class Handler(BaseHandler):
    dtp_handler = SlowDTP if slow == "1" else BaseDTP

    def handle(self):
        if left_to_refuse[0] > 0:
            left_to_refuse[0] -= 1
            self.close()  # turned away before the greeting
            return
        super().handle()


if tls:
    Handler.certfile, Handler.keyfile = sys.argv[6], sys.argv[7]
    Handler.tls_control_required = True
    Handler.tls_data_required = True

authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever(handle_exit=False)
