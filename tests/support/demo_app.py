"""A seeded copy of the demo application for the terminal sessions, and the checks of what a
session left in its data files: the invoice records, each item's stock and each customer's
balance against the lines present, and orvale-db check."""
import os
import shutil
import subprocess
import sys

# The stock SEED.PRX gives each item before its invoice lines take theirs.
SEEDED_STOCK = {"A1": 500, "B2": 300, "C3": 80}


def require_tmux():
    if not shutil.which("tmux"):
        sys.exit("tmux is not installed (scripts/packages.sh installs it)")


class DemoApp:
    """The demo's definitions (and the `extra` files) copied to TMP/DE/data, an empty working
    folder TMP/DE/datas, seeded through SEED.PRX unless `seed` is false."""

    def __init__(self, tmp, data_dir, orvale, orvale_db, extra=(), seed=True):
        self.orvale, self.orvale_db = orvale, orvale_db
        self.app = os.path.join(tmp, "DE")
        self.data = os.path.join(self.app, "data")
        shutil.copytree(data_dir, self.data)
        for path in extra:
            shutil.copy(path, self.data)
        self.datas = os.path.join(self.app, "datas")
        os.makedirs(self.datas)
        if seed:
            self.batch("SEED.PRX")

    def batch(self, procedure):
        """Runs a procedure of the application in batch; it must end well."""
        subprocess.run([self.orvale, "/APNAME:DE", "/DPATH:../data",
                        f"/RUN:'PrcExec {procedure}'"],
                       cwd=self.datas, check=True, stdin=subprocess.DEVNULL, capture_output=True)

    def db(self, *args):
        return subprocess.run([self.orvale_db, "--app", self.app, "--prefix", "DE", *args],
                              capture_output=True, text=True)

    def invoices(self):
        """Invoice records as (number, line, customer, item, quantity, amount)."""
        out = []
        for r in self.db("dump", "3").stdout.splitlines():
            if len(r) < 68:
                continue
            out.append((int(r[0:8]), r[8:12].strip(), int(r[12:18]), r[26:36].strip(),
                        float(r[36:46]) if r[36:46].strip() else 0.0,
                        float(r[56:68]) if r[56:68].strip() else 0.0))
        return out

    def balances(self):
        return {int(r[:6]): float(r[134:146] or 0)
                for r in self.db("dump", "1").stdout.splitlines()}

    def stock(self):
        return {r[:10].strip(): int(r[60:68]) for r in self.db("dump", "2").stdout.splitlines()}

    def check(self):
        """Exits unless orvale-db check passes."""
        check = self.db("check")
        if check.returncode != 0:
            sys.exit(f"orvale-db check failed:\n{check.stdout}{check.stderr}")

    def check_invoices(self, expected, balances_before, customers=(1, 2)):
        """Exits unless the invoice records are `expected`, each item's stock is its seeded
        stock less the quantities of the lines, the balance of each of `customers` is the sum
        of its lines' amounts, every other customer kept its balance, and the files pass
        orvale-db check."""
        records = self.invoices()
        if records != expected:
            sys.exit(f"invoices are\n{records}\nexpected\n{expected}")
        stock = self.stock()
        for item, seeded in SEEDED_STOCK.items():
            want = seeded - sum(r[4] for r in records if r[3] == item)
            if stock.get(item) != want:
                sys.exit(f"stock of {item} is {stock.get(item)}, expected {want}")
        balances = self.balances()
        for customer, balance in balances.items():
            want = (round(sum(r[5] for r in records if r[2] == customer and r[1]), 2)
                    if customer in customers else balances_before[customer])
            if round(balance, 2) != round(want, 2):
                sys.exit(f"balance of {customer} is {balance}, expected {want}")
        self.check()
