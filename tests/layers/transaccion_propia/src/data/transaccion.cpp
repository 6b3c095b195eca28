// The data layer, the home of a transaction: allowed.
class TransaccionConexion {
    void confirmar() { cn_->CommitTrans(); }
};
