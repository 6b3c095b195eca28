// A save with a transaction class of its own: the check must refuse it.
// A comment naming "COMMIT TRANSACTION" is not read.
class TransaccionGrabacion {
    void confirmar() { cn_->Execute(QStringLiteral("COMMIT TRANSACTION")); }
};
